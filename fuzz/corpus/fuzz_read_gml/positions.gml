# A commented line
Creator "velto tests"
graph [
  directed 1
  name "positions &amp; labels"
  node [ id 10 label "ten" graphics [ x 1.5 y -2 z 0 fill "#ff0000" ] ]
  edge [ source 10 target "b" value 2 ]
  node [ id "b" label 7 graphics [ x NAN y -INF ] ]
  node [
    id 3
    label "three
lines"
  ]
  edge [ source 3 target 10 value 0.5 graphics [ Line [ point [ x 1 ] ] ] ]
]
