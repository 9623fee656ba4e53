graph [
  node [ id 1 value 12abc ]
]
