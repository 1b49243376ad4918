// The rule that tells a build system (Make, Ninja, CMake's DEPFILE) what a run read: every file
// and every folder, so that a file changed, added or removed runs the step again.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Makes every name of `read` one that Ninja reads in a rule as it is: a name with a character it
// would cut it at or read as more than a letter (a quote, ; & * ? | \ and others) is replaced by
// a link to it in `links`, named for it, whose time is the file's own; links that no name needs
// any more are removed. `for_make`, every name goes through a link, since Make cuts more names
// still, and a link no name needs leads to an old empty file instead, since CMake's Makefile
// generators keep every name they were ever given. Says why that cannot be done: a tab or a line
// end in a name, which no rule can hold, or such a name and no folder of links, or a link that
// cannot be made.
std::optional<std::string> link_dependencies(std::vector<std::string>& read, const char* links,
                                             bool for_make);

// The share that each name had among the rules at `depfiles` when they were written last, if
// they were; a name as link_dependencies left it.
std::map<std::string, std::size_t> earlier_shares(const std::vector<const char*>& depfiles);

// The names read, shared among `count` rules, each sorted, each name once, so that each rule is
// short and a change is always in a rule whose step the build runs: a name stays in its
// `earlier` share; one new since joins its nearest folder that was there before, whose change
// the build saw; else a folder (one of `folders`) goes with the files in it. `settled` holds the
// names as link_dependencies left them, in the order of `read`.
std::vector<std::vector<std::string>>
share_dependencies(const std::vector<std::string>& read, const std::vector<std::string>& settled,
                   const std::set<std::string>& folders,
                   const std::map<std::string, std::size_t>& earlier, std::size_t count);

// Writes `target: file...`, then `file:` for each file, a space and a # escaped with \, a $
// doubled.
void write_dependencies(std::FILE* out, const std::string& target,
                        const std::vector<std::string>& files);
