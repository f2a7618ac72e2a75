// Linked with every object of the about library and nothing of the application object's library above it:
// that it links at all shows that the arrows between them run one way.
int main() {
    return 0;
}
