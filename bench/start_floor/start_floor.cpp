// The floor of a command's start: a program that does nothing but is linked to the libraries
// quire version maps, so that loading, relocating and initialising them costs it what it costs
// the tool. bench_tool_commands times both in the same run.
int main() {
    return 0;
}
