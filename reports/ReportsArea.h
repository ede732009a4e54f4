#pragma once

class CAreaContext;

// The staff reports' window kinds: each Reports menu command opens its report view, its
// menu entry enabled by the user's profile.
void RegisterReportsArea(CAreaContext& context);
