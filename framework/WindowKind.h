#pragma once

#include <array>
#include <cstddef>

// The frame a window kind opens in.
enum class EFrameStyle { Child, Child2, Child3, Child4, Plain };

// One kind of window: its place in the order of registration, its view class, its
// document class, its frame and whether its windows share the main frame's menu.
struct CWindowKind {
    int nIndex;
    const char* pszView;
    const char* pszDocument;
    EFrameStyle frame;
    bool bAppMenu;
};

// Every window kind is declared once, as one line of the file of the area whose code names
// it (AREA/<Area>WindowKinds.inc):
//
//   KESTRO_WINDOW_KIND(number, constant, view class, document class, frame, menu)
//
// its number in the order of registration (a new kind takes the highest number plus one),
// its constant in namespace WindowKind, its view class, its document class (OrvaneDoc, or a
// class of its own), its frame (an EFrameStyle) and whether its windows share the main
// frame's menu (AppMenu or OwnMenu). The area's <Area>WindowKinds.h makes its constants from
// the lines with KESTRO_WINDOW_KIND_CONSTANT; the program gathers every area's lines into its
// table of kinds with KESTRO_WINDOW_KIND_ROW (app/ProgramDeclarations.cpp), where a number
// taken twice or skipped stops the build.
namespace WindowKindLine {
inline constexpr char OrvaneDoc[] = "COrvaneDoc";
inline constexpr bool AppMenu = true;
inline constexpr bool OwnMenu = false;
} // namespace WindowKindLine

#define KESTRO_WINDOW_KIND_CONSTANT(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
// Used where the names of WindowKindLine are in scope (`using namespace WindowKindLine;`).
#define KESTRO_WINDOW_KIND_ROW(number, constant, view, document, frame, menu)                                                    \
    CWindowKind{number, view, document, EFrameStyle::frame, menu},

// The kinds in the order of their numbers, which must run from 1 with none taken twice: a
// number out of range or taken again throws, which stops the build where the table is made
// in a constant expression.
template <std::size_t N>
constexpr std::array<CWindowKind, N> WindowKindsInOrder(const CWindowKind (&lines)[N])
{
    std::array<CWindowKind, N> kinds{};
    for (const CWindowKind& line : lines) {
        if (line.nIndex < 1 || line.nIndex > static_cast<int>(N))
            throw "a window kind's number is outside 1 to the number of kinds";
        CWindowKind& kind = kinds[static_cast<std::size_t>(line.nIndex - 1)];
        if (kind.nIndex != 0)
            throw "two window kinds have the same number";
        kind = line;
    }
    return kinds;
}
