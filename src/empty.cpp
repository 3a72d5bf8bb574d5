// Placeholder so that a folder without units still forms a library.
