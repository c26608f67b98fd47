// Nothing: the file gives the targets that build the shared precompiled headers
// (cmake/PrecompiledHeaders.cmake) something to compile with them.
