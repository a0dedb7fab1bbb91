// Placeholder unit so the support library always has a source.
namespace orven::test { int supportLinked = 1; }
