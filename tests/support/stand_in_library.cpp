// A shared library that holds none of the functions the program looks for: put in the place of a
// system library (LD_LIBRARY_PATH), it makes the program meet a library it cannot use.
extern "C" int quintor_stand_in_library() { return 0; }
