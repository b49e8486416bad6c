// The shared library of the sanitizer test build holds the engine, game and data-tool archives,
// taken whole; a library needs a source of its own, and this is it.
