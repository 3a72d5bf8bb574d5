# Reads the #include lines of every source of every layer and refuses an
# include of a folder that the layer does not link (a layer above it, or
# one beside it that it does not use). Linking alone does not show this:
# every library publishes src/ as its include root, so a header of a higher
# layer compiles anywhere, and an inline call into it may even link.
#
# Run as a script:  cmake -DLAYERS=<file> -DSRC=<src folder> -P CheckLayers.cmake
# LAYERS holds one line per library: name|own folders|folders it may include
# (each list separated by commas), written at configure time from the link
# graph, so the allowed includes follow the links.
cmake_minimum_required(VERSION 3.25)

function(siops_check_layers layers_file src)
  file(STRINGS "${layers_file}" layer_lines)
  set(known)
  foreach(line ${layer_lines})
    string(REPLACE "|" ";" parts "${line}")
    list(GET parts 1 own)
    string(REPLACE "," ";" own "${own}")
    list(APPEND known ${own})
  endforeach()
  set(problems)
  foreach(line ${layer_lines})
    string(REPLACE "|" ";" parts "${line}")
    list(GET parts 0 lib)
    list(GET parts 1 own)
    list(GET parts 2 allowed)
    string(REPLACE "," ";" own "${own}")
    string(REPLACE "," ";" allowed "${allowed}")
    foreach(dir ${own})
      file(GLOB files "${src}/${dir}/*.cpp" "${src}/${dir}/*.h")
      foreach(f ${files})
        file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(inc ${includes})
          string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${inc}")
          # The folder an include names is the longest known folder that
          # prefixes it; a bare file name is the including folder's own.
          set(target_dir "")
          foreach(k ${known})
            string(LENGTH "${k}" klen)
            string(LENGTH "${target_dir}" tlen)
            if(path MATCHES "^${k}/" AND klen GREATER tlen)
              set(target_dir "${k}")
            endif()
          endforeach()
          if(target_dir AND NOT target_dir IN_LIST allowed)
            file(RELATIVE_PATH rel "${src}" "${f}")
            list(APPEND problems "src/${rel} (${lib}) includes \"${path}\", of a layer it does not link")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND LAYERS)
  siops_check_layers("${LAYERS}" "${SRC}")
endif()
