// A shared library that loads but offers no "create".
extern "C" int velmar_not_a_plugin() { return 7; }
