# SPDX-License-Identifier: MIT
# Stops the configuration when the project's own targets link one another in
# a loop: each library must sit below the ones that use it.

# The targets defined in `dir` and every directory below it.
function(zorvi1_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zorvi1_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's targets that `target` links, directly.
function(zorvi1_linked_targets target all out)
  set(linked)
  foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libraries ${target} ${property})
    if(libraries)
      foreach(library IN LISTS libraries)
        # A private dependency of a static library, and one linked from
        # another directory, come wrapped.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
        string(REGEX REPLACE "::@\\(.*\\)$" "" library "${library}")
        if(library IN_LIST all)
          list(APPEND linked ${library})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Depth-first from `target`; `path` is the chain that led to it.
function(zorvi1_visit target all path)
  get_property(done GLOBAL PROPERTY zorvi1_graph_done)
  if(target IN_LIST done)
    return()
  endif()
  if(target IN_LIST path)
    list(APPEND path ${target})
    string(REPLACE ";" " -> " loop "${path}")
    message(FATAL_ERROR "the targets link in a loop: ${loop}")
  endif()
  list(APPEND path ${target})
  zorvi1_linked_targets(${target} "${all}" linked)
  foreach(next IN LISTS linked)
    zorvi1_visit(${next} "${all}" "${path}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY zorvi1_graph_done ${target})
endfunction()

function(zorvi1_check_target_graph)
  zorvi1_targets_below(${PROJECT_SOURCE_DIR} all)
  set_property(GLOBAL PROPERTY zorvi1_graph_done "")
  foreach(target IN LISTS all)
    zorvi1_visit(${target} "${all}" "")
  endforeach()
endfunction()
