#pragma once

// Joins the documents area to the rest of the program: the employee window's Documents page,
// its document options and the closing of its open document before the employee's documents
// are deleted, the delete of those documents, and the Standard Documents (personnel and
// recruitment) and Document Groups windows. Called once by the start-up.
class CAreaContext;
void RegisterDocumentsArea(CAreaContext& context);
