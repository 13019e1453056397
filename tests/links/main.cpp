// Linked with one layer's every object and only the layers below it: a call up the layers has
// nothing to resolve against, and the build fails.
int main() { return 0; }
