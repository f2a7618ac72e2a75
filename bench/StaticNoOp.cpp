// The least a program can do, linked statically so that exec has nothing to load: the floor for a tool.
int main() {
    return 0;
}
