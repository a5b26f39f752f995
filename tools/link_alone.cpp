// A program that links one room's library whole, with only the rooms below
// it: a file of the room that uses a room above it, or beside it, leaves a
// symbol that nothing here defines, and the build stops.
int main() {
    return 0;
}
