# Hostile inputs one at a time (hostile.py measures peak memory per process): chapters of every
# shape and size opened in the window, and metafile floods played at the chapter picture's size.
if(TARGET quire_window)
  add_executable(hostile_input_probe HostileInputProbe.cpp)
  target_link_libraries(hostile_input_probe PRIVATE quire_window)
endif()
