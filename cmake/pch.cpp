// The one source of the targets that only carry a shared precompiled header (cmake/Velmor.cmake).
