// idlc: compiles IDL into C++ headers and a type library (see docs/idl.md).
#include "idl_model.h"

int main(int argc, char** argv) { return zq::idl::Main(argc, argv); }
