#pragma once
// The child side of the shut-down tests: a whole program, from the start of the collation
// service to the return from its RunWindowApp, driven through one complete run.
namespace windows_test {

// The environment variable that makes this executable a child, and its values.
inline constexpr char kChildVariable[] = "YO_WINDOWS_CHILD";
inline constexpr char kChildLexpand[] = "lexpand";
inline constexpr char kChildYofind[] = "yofind";

// What the child prints on standard error when every step of its run went as expected.
inline constexpr char kChildRunOk[] = "child run: as expected";

// Runs the program named by which in the working folder, which holds the inputs of Fixtures.h
// (kelmora.txt for lexpand; story.txt and kelmora_forms_e.txt for yofind). Returns what its
// RunWindowApp returns.
int RunChild(const char* which, int& argc, char** argv);

}  // namespace windows_test
