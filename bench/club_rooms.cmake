qx_bench(club_rooms SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/club_rooms.cpp DEPS qx_club)
