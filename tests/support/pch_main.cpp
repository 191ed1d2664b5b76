// The program that builds the tests' precompiled header; it runs no test.
int main() { return 0; }
