# The libraries of the planted tree of the layer test, as the top CMakeLists.txt declares them:
# suite_ui links suite_core, which none of its files includes, and suite_core includes suite/ui
# without linking it.
fatture_library(suite_core src/suite/core DB)
fatture_library(suite_ui src/suite/ui UI suite_core)
