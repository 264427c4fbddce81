// The program of a module's link check (CMakeLists.txt): it runs nothing.
// What it checks is that every file of the module, linked whole, finds every
// symbol it calls in the modules the module declares.
int main() {
    return 0;
}
