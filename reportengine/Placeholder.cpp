// Replaced as the report engine's sources arrive.
