graph [
  node [ id 1 ]
  node [ id "x" ]
  node [ label "again" id 1 ]
]
