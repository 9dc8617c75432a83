# SPDX-License-Identifier: MIT
# Builds the runtime, the fern model, their unit tests and the fern digest of
# SOURCE_DIR for ARCHITECTURE (Debian's name; TRIPLET is its multiarch folder)
# with the cross compiler CROSS_CXX (whose own C and C++ runtimes live under
# /usr/COMPILER_TRIPLET), runs them under QEMU, or straight on the host's
# kernel through the cross runtime's dynamic loader where QEMU is empty, and
# holds the digest against the one NATIVE_DIGEST prints. HOST_MULTIARCH is the
# host's library folder, where Qt's build tools are found. Everything lives in
# WORK_DIR. With FORM_TESTS set, the tree is built with the widgets as the
# package build builds it, and the unit and form tests that build runs are
# run too.
#
# The target's libraries come as Debian packages, fetched by apt-get download
# through a private apt state (so the host's own lists and packages are left
# alone; apt still checks every package against the archive's signed lists)
# and unpacked with dpkg-deb into a folder of their own. Installing them
# through multiarch would upgrade the host's libraries instead.

# The target packages the build and its programs need, with what they pull in
# (qmake6 only for the mkspecs folder Qt's CMake files name).
set(packages
    libqt6core6 qt6-base-dev qmake6
    libb2-1 libdouble-conversion3 libglib2.0-0 libicu72 libpcre2-16-0 libzstd1 zlib1g
    libffi8 libmount1 libselinux1 libblkid1 libpcre2-8-0
    libgmp10 libgmp-dev libmpfr6 libmpfr-dev libgtest-dev)
# The widgets bring far more: apt itself works out what the Qt libraries and
# the offscreen platform pull in (`closure`); beside them come the headers and
# link-time files that Qt's CMake files and pkg-config look for.
set(closure)
if(FORM_TESTS)
  set(closure libqt6widgets6 libqt6test6 qt6-qpa-plugins)
  list(APPEND packages
       libgl-dev libglx-dev libopengl-dev libegl-dev libgles-dev libgles1 libgles2
       libvulkan-dev libxkbcommon-dev libxcb1-dev libxau-dev libxdmcp-dev x11proto-dev
       libdbus-1-dev libxcb-xkb-dev libxcb-xkb1)
endif()

set(apt_dir "${WORK_DIR}/apt")
set(debs_dir "${WORK_DIR}/debs")
set(sysroot "${WORK_DIR}/sysroot")
set(build_dir "${WORK_DIR}/build")

function(run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WHAT;OUTPUT" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${arg_WHAT} failed (${status}):\n${output}")
  endif()
  if(arg_OUTPUT)
    set(${arg_OUTPUT} "${output}" PARENT_SCOPE)
  endif()
endfunction()

# What `path` holds, or nothing if it does not exist yet.
function(read_if_present path out)
  set(text "")
  if(EXISTS "${path}")
    file(READ "${path}" text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Fetched once per package list; a later run reuses what it fetched.
string(SHA256 wanted "${packages};${closure}")
set(stamp "${sysroot}/.packages")
read_if_present("${stamp}" have)
if(NOT have STREQUAL wanted)
  file(REMOVE_RECURSE "${apt_dir}" "${debs_dir}" "${sysroot}")
  file(MAKE_DIRECTORY "${apt_dir}/lists/partial" "${apt_dir}/cache/archives/partial" "${debs_dir}")
  file(TOUCH "${apt_dir}/status")
  set(apt_options
      -o APT::Architecture=${ARCHITECTURE} -o APT::Architectures::=${ARCHITECTURE}
      -o Dir::State::Lists=${apt_dir}/lists -o Dir::State::status=${apt_dir}/status
      -o Dir::Cache=${apt_dir}/cache -o Debug::NoLocking=1 -q)
  run(WHAT "apt-get update for ${ARCHITECTURE}" COMMAND apt-get ${apt_options} update)
  if(closure)
    # Against an empty status every package counts as missing, so apt's
    # simulated installation names the whole closure.
    run(WHAT "apt-get's closure of ${closure}" OUTPUT simulation
        COMMAND apt-get ${apt_options} install --simulate --no-install-recommends ${closure})
    string(REGEX MATCHALL "\nInst [^ \n]+" installed "\n${simulation}")
    list(TRANSFORM installed REPLACE "^\nInst " "")
    list(APPEND packages ${installed})
    list(REMOVE_DUPLICATES packages)
  endif()
  execute_process(COMMAND apt-get ${apt_options} download ${packages}
                  WORKING_DIRECTORY "${debs_dir}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "apt-get download for ${ARCHITECTURE} failed (${status}):\n${output}")
  endif()
  file(GLOB debs "${debs_dir}/*.deb")
  foreach(deb IN LISTS debs)
    run(WHAT "dpkg-deb -x ${deb}" COMMAND dpkg-deb -x "${deb}" "${sysroot}")
  endforeach()
  # An absolute link (libdbus-1.so -> /lib/...) would lead out to the host's
  # files; here it leads to the unpacked ones.
  file(GLOB_RECURSE entries LIST_DIRECTORIES false "${sysroot}/*")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK "${entry}")
      file(READ_SYMLINK "${entry}" target)
      if(target MATCHES "^/")
        file(CREATE_LINK "${sysroot}${target}" "${entry}" SYMBOLIC)
      endif()
    endif()
  endforeach()
  file(WRITE "${stamp}" "${wanted}")
endif()

# Where the programs find the target's libraries: the cross compiler's own C
# and C++ runtimes, then the unpacked packages. The host's kernel runs an
# i386 program itself, but through the loader that came with the cross
# runtime, so that the host needs no i386 libraries of its own.
set(library_path "${sysroot}/usr/lib/${TRIPLET}:${sysroot}/lib/${TRIPLET}")
if(QEMU)
  set(emulator "${QEMU}" -L /usr/${COMPILER_TRIPLET} -E LD_LIBRARY_PATH=${library_path})
else()
  file(GLOB loader "/usr/${COMPILER_TRIPLET}/lib/ld-linux*.so.*")
  list(LENGTH loader loaders)
  if(NOT loaders EQUAL 1)
    message(FATAL_ERROR "not one dynamic loader in /usr/${COMPILER_TRIPLET}/lib: ${loader}")
  endif()
  set(emulator "${loader}" --library-path /usr/${COMPILER_TRIPLET}/lib:${library_path})
endif()

# A build tree configured with another toolchain starts afresh: the cache
# keeps what that toolchain found.
set(toolchain_text "
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ARCHITECTURE})
set(CMAKE_CXX_COMPILER ${CROSS_CXX})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
# Where the packages keep their libraries and CMake files; i386's cross
# compiler is named for i686, which CMake would not take for the folder.
set(CMAKE_LIBRARY_ARCHITECTURE ${TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${sysroot})
set(ENV{PKG_CONFIG_LIBDIR} ${sysroot}/usr/lib/${TRIPLET}/pkgconfig:${sysroot}/usr/share/pkgconfig)
# The unpacked packages' multiarch headers and libraries, where the cross
# compiler does not look by itself.
set(CMAKE_CXX_FLAGS_INIT \"-isystem ${sysroot}/usr/include/${TRIPLET}\")
set(CMAKE_EXE_LINKER_FLAGS_INIT \"-L${sysroot}/usr/lib/${TRIPLET} -Wl,-rpath-link,${library_path}\")
# Qt's build tools (moc, rcc) are the host's; the tree's own tools (the
# window icon's pixels) and the tests' listings run as the target's programs.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${HOST_MULTIARCH}/cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})
")
set(toolchain "${WORK_DIR}/toolchain.cmake")
read_if_present("${toolchain}" old_toolchain_text)
if(NOT old_toolchain_text STREQUAL toolchain_text)
  file(REMOVE_RECURSE "${build_dir}")
  file(WRITE "${toolchain}" "${toolchain_text}")
endif()

if(FORM_TESTS)
  # The test groups debian/rules builds.
  set(tree_options -DZORVI1_WITHOUT_WIDGETS=OFF -DZORVI1_TEST_E2E=OFF -DZORVI1_TEST_PACKAGE=OFF
                   -DZORVI1_TEST_CROSS=OFF -DZORVI1_TEST_FUZZ=OFF -DZORVI1_TEST_SCRIPTS=OFF
                   -DZORVI1_TEST_SOAK=OFF -DZORVI1_BUILD_BENCH=OFF)
  set(targets all)
else()
  set(tree_options -DZORVI1_WITHOUT_WIDGETS=ON)
  set(targets unit_runtime unit_fern fern_digest)
endif()
run(WHAT "configuring for ${ARCHITECTURE}"
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build_dir}"
            -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DZORVI1_BUILD_TESTS=ON -DZORVI1_SANITIZE=OFF ${tree_options})
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
  set(cores 4)
endif()
run(WHAT "building for ${ARCHITECTURE}"
    COMMAND "${CMAKE_COMMAND}" --build "${build_dir}" -j${cores}
            --target ${targets})

run(WHAT "checking that the build is for ${ARCHITECTURE}" OUTPUT description
    COMMAND file -b "${build_dir}/tests/cross/fern_digest")
message(STATUS "fern_digest: ${description}")

foreach(test IN ITEMS unit/unit_runtime unit/unit_fern)
  run(WHAT "${test} on ${ARCHITECTURE}" OUTPUT output
      COMMAND ${emulator} "${build_dir}/tests/${test}" --gtest_brief=1)
  message(STATUS "${test}:\n${output}")
endforeach()

run(WHAT "the native digest" OUTPUT native COMMAND "${NATIVE_DIGEST}")
run(WHAT "the digest on ${ARCHITECTURE}" OUTPUT cross
    COMMAND ${emulator} "${build_dir}/tests/cross/fern_digest")
file(WRITE "${WORK_DIR}/digest-native.txt" "${native}")
file(WRITE "${WORK_DIR}/digest-${ARCHITECTURE}.txt" "${cross}")
string(LENGTH "${native}" native_length)
if(native_length EQUAL 0)
  message(FATAL_ERROR "the native digest is empty")
endif()
if(NOT native STREQUAL cross)
  execute_process(COMMAND diff "${WORK_DIR}/digest-native.txt" "${WORK_DIR}/digest-${ARCHITECTURE}.txt"
                  OUTPUT_VARIABLE difference)
  string(SUBSTRING "${difference}" 0 2000 difference)
  message(FATAL_ERROR "the digest on ${ARCHITECTURE} differs from the native one:\n${difference}")
endif()
string(REGEX MATCHALL "\n" lines "${native}")
list(LENGTH lines count)
message(STATUS "${count} digest lines alike on ${ARCHITECTURE} and natively")

if(FORM_TESTS)
  # Qt looks for its platforms where the target's system keeps them.
  set(ENV{QT_PLUGIN_PATH} "${sysroot}/usr/lib/${TRIPLET}/qt6/plugins")
  get_filename_component(cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
  run(WHAT "the unit and form tests on ${ARCHITECTURE}" OUTPUT output
      COMMAND "${cmake_bin}/ctest" --test-dir "${build_dir}" -L "unit|form" -j${cores}
              --output-on-failure --no-tests=error)
  string(REGEX MATCH "[0-9]+% tests passed[^\n]*" passed "${output}")
  message(STATUS "the unit and form tests on ${ARCHITECTURE}: ${passed}")
endif()
