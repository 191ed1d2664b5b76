# zq_add_idl() is defined here once the IDL compiler exists.
