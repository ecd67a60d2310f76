// The three operations that write the sorted plot: the prolog copy, one filter pass
// per operator letter, and the closing line. Each opens and closes its own files and
// reports its own failure; true when it did all its work.
#pragma once

#include <cstdint>
#include <string_view>

namespace varnok {

// Creates or empties outputfile and copies inputfile1's prolog into it, adding one to
// zeilennummer per piece; updateizeiger gets the offset where the body begins.
bool definition(const char* outputfile, const char* inputfile1, std::int64_t& updateizeiger,
                std::int64_t& zeilennummer);

// Appends every body piece of inputfile, read from updateizeigerfix, that holds the
// letter upobjektfeld and is no comment; keeps a live count behind the label.
bool filtern(std::int64_t& upzeilennummer, const char* inputfile, std::int64_t updateizeigerfix,
             char upobjektfeld, std::string_view upobjektnamenakt, const char* outputfile);

// Appends the closing line and says the file is done.
bool kopiererest(const char* outputfile, std::int64_t& upznr);

}  // namespace varnok
