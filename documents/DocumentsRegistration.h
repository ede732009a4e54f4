#pragma once

#include <span>

// Joins the documents area to the rest of the program: the employee window's Documents page,
// its document options and the closing of its open document before the employee's documents
// are deleted, the delete of those documents, and the Standard Documents (personnel and
// recruitment) and Document Groups windows. Called once by the start-up.
struct CCommandSpec;
class CAreaContext;
void RegisterDocumentsArea(CAreaContext& context);

// The area's main-frame commands, one row each (documents/DocumentsCommands.inc).
std::span<const CCommandSpec> DocumentsCommands();
