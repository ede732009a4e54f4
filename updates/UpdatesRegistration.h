#pragma once

class CAreaContext;

// The update wizard's windows (holiday allocation, reports-to change, document merge) and
// the commands that open them, each checked against the user's rights where it runs.
void RegisterUpdatesArea(CAreaContext& context);
