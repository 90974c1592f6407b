// Writes the page's names file from the contract's table:
//
//   page_contract_js FILE
//
// FILE is web/page_contract.js; the page-contract target runs this.
#include <cstdio>
#include <fstream>

#include "platform/web/page_contract.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: page_contract_js FILE\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << dorvanex::pageContractScript();
  out.close();
  if (!out) {
    std::fprintf(stderr, "page_contract_js: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
