// The help that WinHelp shows: the topics that this system has text for, by help file and
// context number. The platform's help window and the native build's entry files show the same
// text from here. Plain C++ with no other include of ours, so that every build can compile it.
#pragma once

namespace tav::help {

struct Topic {
    const char* file;       // the help file's name, without a directory
    unsigned long context;  // the context number that the program asks for
    const char* title;
    const char* text;  // paragraphs; a line feed starts a new line
};

// The topic of this file (any directory before the name and the letter case do not matter)
// with this context number; nullptr when there is none.
const Topic* find_topic(const char* file, unsigned long context);
// The first topic of a file, shown for its index; nullptr for a file without topics.
const Topic* first_topic(const char* file);

}  // namespace tav::help
