// Entry point: runs the process frame. Filled in with the console frame.
int main() { return 0; }
