// pack_bundle OUTPUT.zip WEB_DIR [NAME=FILE ...]
// Packs every regular file under WEB_DIR (by its path relative to WEB_DIR) and each extra
// NAME=FILE pair into one archive, sorted by name, together with "offline-files.json": the
// paths a web host's service worker keeps for offline work. Two sources naming the same
// entry is an error, so a generated file can never silently shadow a committed one.
#include "zip_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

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

const std::string kOfflineList = "offline-files.json";

// The start page is kept as "/", the rules file is read only by the web host, and the list
// and the service worker must always come fresh from the network.
const std::set<std::string> kNotOffline = {"_headers", "index.html", kOfflineList, "sw.js"};

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

// A JSON array of absolute paths, one a line: "/" first, then the entries by name.
std::vector<std::uint8_t> offlineFileList(const std::map<std::string, fs::path>& sources) {
  std::string json = "[\n  \"/\"";
  for (const auto& source : sources) {
    if (!kNotOffline.contains(source.first)) json += ",\n  " + jsonString("/" + source.first);
  }
  json += "\n]\n";
  return {json.begin(), json.end()};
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
    if (sources.contains(kOfflineList)) throw std::runtime_error("two sources for entry " + kOfflineList);
    std::vector<velarin::ZipInput> entries;
    for (const auto& [name, file] : sources) entries.push_back({name, readFile(file)});
    entries.push_back({kOfflineList, offlineFileList(sources)});
    std::ranges::sort(entries, {}, &velarin::ZipInput::name);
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
