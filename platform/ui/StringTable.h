#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

// The program's string table: texts by id, registered by the areas that own them.
// A text may be "prompt\ntitle": the part before the line feed is the status-bar prompt.
void RegisterStrings(std::initializer_list<std::pair<unsigned, QString>> strings);
QString LoadString(unsigned id);
// The text after the first line feed, or the whole text when it has none.
QString StringTitle(unsigned id);
