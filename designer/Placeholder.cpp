// Replaced as the designer's sources arrive.
