/*
 * Registers each frame as it is constructed; a destructor clears the pointer only if it is still
 * its own.
 */
#include "ShellFrame.h"

namespace {

CShellFrame* g_shellFrame = nullptr;

} // namespace

CShellFrame::CShellFrame()
{
    g_shellFrame = this;
}

CShellFrame::~CShellFrame()
{
    if (g_shellFrame == this)
        g_shellFrame = nullptr;
}

CShellFrame* CShellFrame::Get()
{
    return g_shellFrame;
}
