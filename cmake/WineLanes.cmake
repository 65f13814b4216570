# The test command runs Windows tests three at a time, each in a lane of its own
# (scripts/wine-lanes.sh: a display, a copy of the Wine prefix and a wineserver),
# which ctest hands out as the resource "wine". Included by a folder that adds
# Windows tests: at the end of that folder, every wine. and e2e. test there that
# names no lane of its own takes one, so a test added later cannot run outside
# a lane.
#
# A test that must not run beside some other one says so where it is added:
# RESOURCE_GROUPS "${VP_WINE_LANES},wine:1" holds every lane, RESOURCE_LOCK
# guards something the lanes share.
# Three lanes: with two, a third of the processors' time went unused while
# both lanes' tests waited on their windows (sampled every 5 s), and ctest took
# 196 s where it takes 173 s with three.
set(VP_WINE_LANES 3 CACHE STRING "How many lanes scripts/wine-lanes.sh makes for the Windows tests")

# Rough seconds on a 2-core machine, so that a first run (on a fresh CI machine)
# starts the long tests first; ctest's own measurements replace them afterwards.
set(VP_WINE_TEST_COSTS
  wine.shell_tests=45 wine.stability=45 wine.colours_tests=40 wine.walk_tests=40 wine.checks_tests=35
  e2e.safety=35 e2e.paint=28 e2e.package=24 wine.startfiles_tests=21 wine.unicode_tests=21 e2e.dpi_192=18
  wine.core_tests=16 wine.sectionlist_tests=15 wine.longwork_tests=15 e2e.console_sections=13
  wine.questions_tests=12 e2e.progress=12 wine.navigate_tests=11 wine.safety_tests=11 e2e.outside=10
  e2e.files=9 e2e.find=8 e2e.navigate=8)

function(vp_wine_lanes)
  get_property(names DIRECTORY PROPERTY TESTS)
  foreach(name IN LISTS names)
    if(NOT name MATCHES "^(wine|e2e)\\.")
      continue()
    endif()
    get_test_property(${name} RESOURCE_GROUPS groups)
    if(NOT groups)
      set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "wine:1")
    endif()
    foreach(entry IN LISTS VP_WINE_TEST_COSTS)
      if(entry MATCHES "^${name}=(.*)$")
        get_test_property(${name} COST cost)
        if(NOT cost)
          set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

cmake_language(DEFER CALL vp_wine_lanes)
