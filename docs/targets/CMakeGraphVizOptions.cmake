# What scripts/graph draws: libraries and commands with the outside libraries they link, without
# test, benchmark and fuzz executables (the layering test checks those).
set(GRAPHVIZ_GRAPH_NAME "palvexa")
set(GRAPHVIZ_IGNORE_TARGETS "_tests$" "_bench$" "^fuzz_" "^palvexa_warnings$" "^GTest::" "^benchmark::" "^Threads::"
  "^dl$" "^-")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
