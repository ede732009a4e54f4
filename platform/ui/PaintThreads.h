#pragma once

// Qt's raster painting shares a fill of many lines (a tall frame's edge drawn with a colour that
// blends, a tab widget's panel) among threads of a pool of its own, and waits for them. The
// pool starts its threads only when such a fill first comes, one by one, and a window's first
// paint then waited for each new thread to be made and to get a processor: on a busy machine
// most of the main window's first paint at start-up. The pool lets a thread go after half a
// minute unused.

// Has the pool start its threads now, with one such fill into a picture nobody sees. Call it
// on the window's thread, shortly before a large window's first paint, while the thread has
// nothing else to do.
void StartPaintThreads();
