#pragma once
// Which parts of a calculator file (".q9x") to save: the save dialog's four boxes,
// the memory view's "Save" item asks for the part of its list, and
// File_Actions::MemoryFile writes the parts chosen.

namespace Tarvo {

// By default the whole file, as File > Save offers it.
struct MemoryParts {
    bool stack = true;
    bool registers = true;
    bool program = true;
    bool settings = true;
    bool any() const { return stack || registers || program || settings; }
    bool operator==(const MemoryParts&) const = default;
};

} // namespace Tarvo
