graph [
  node [ id 1 ]
  node [ label "no id" ]
]
