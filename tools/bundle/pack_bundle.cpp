// pack_bundle OUTPUT.zip WEB_DIR [NAME=FILE ...]
// Packs every regular file under WEB_DIR (by its path relative to WEB_DIR) and each extra
// NAME=FILE pair into one archive, sorted by name. Two sources naming the same entry is an
// error, so a generated file can never silently shadow a committed one.
#include "zip_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void addSource(std::map<std::string, fs::path>& sources, const std::string& name, const fs::path& file) {
  if (!sources.emplace(name, file).second) throw std::runtime_error("two sources for entry " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: pack_bundle OUTPUT.zip WEB_DIR [NAME=FILE ...]\n";
    return 2;
  }
  try {
    std::map<std::string, fs::path> sources;
    const fs::path webDir = argv[2];
    for (const auto& item : fs::recursive_directory_iterator(webDir)) {
      if (item.is_regular_file())
        addSource(sources, item.path().lexically_relative(webDir).generic_string(), item.path());
    }
    for (int i = 3; i < argc; ++i) {
      const std::string pair = argv[i];
      const auto eq = pair.find('=');
      if (eq == std::string::npos) throw std::runtime_error("expected NAME=FILE, got " + pair);
      addSource(sources, pair.substr(0, eq), pair.substr(eq + 1));
    }
    std::vector<velarin::ZipInput> entries;
    for (const auto& [name, file] : sources) entries.push_back({name, readFile(file)});
    const auto zip = velarin::writeZip(entries);
    const fs::path output = argv[1];
    const fs::path partial = output.string() + ".part";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
      if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, output);
    std::cout << "bundle: " << entries.size() << " entries, " << zip.size() << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "pack_bundle: " << e.what() << '\n';
    return 1;
  }
}
