#include "http/request_head.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velarin {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

RequestHead headWith(const Fields& fields, std::string_view target = "/") {
  RequestHead head;
  head.method(http::verb::post);
  head.target(target);
  head.version(11);
  for (const auto& [name, value] : fields) head.insert(name, value);
  return head;
}

TEST(RequestHead, AmbiguousRequests) {
  const Fields guard{{"Host", "127.0.0.1:49771"}, {"Origin", "http://127.0.0.1:49771"}, {"X-Rovez-Request", "1"}};
  const auto with = [&](Fields extra) {
    Fields fields = guard;
    fields.insert(fields.end(), extra.begin(), extra.end());
    return fields;
  };
  const struct {
    const char* name;
    Fields fields;
    bool ambiguous;
  } cases[] = {
      {"a guarded save", guard, false},
      {"a chunked body", with({{"Transfer-Encoding", "chunked"}}), false},
      {"a chunked body in capitals", with({{"Transfer-Encoding", " Chunked "}}), false},
      {"a length", with({{"Content-Length", "5"}}), false},
      {"two hosts", with({{"Host", "evil.example"}}), true},
      {"two hosts in other cases", with({{"host", "127.0.0.1:49771"}}), true},
      {"two origins", with({{"Origin", "http://127.0.0.1:49771"}}), true},
      {"two guards", with({{"x-rovez-request", "1"}}), true},
      {"gzip", with({{"Transfer-Encoding", "gzip"}}), true},
      {"gzip then chunked", with({{"Transfer-Encoding", "gzip, chunked"}}), true},
      {"an unknown coding", with({{"Transfer-Encoding", "xchunked"}}), true},
      {"two codings", with({{"Transfer-Encoding", "chunked"}, {"Transfer-Encoding", "chunked"}}), true},
      {"a coding and a length", with({{"Transfer-Encoding", "chunked"}, {"Content-Length", "5"}}), true},
      {"an empty coding", with({{"Transfer-Encoding", ""}}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(ambiguousRequest(headWith(c.fields)), c.ambiguous) << c.name;
}

TEST(RequestHead, AbsoluteTargetsTakeTheirPathAndAuthority) {
  const struct {
    std::string_view target;
    std::string_view host, path;
  } cases[] = {
      {"http://127.0.0.1:49771/", "127.0.0.1:49771", "/"},
      {"HTTP://127.0.0.1:49771/api/save?name=a.mp3", "127.0.0.1:49771", "/api/save?name=a.mp3"},
      {"http://127.0.0.1:49771", "127.0.0.1:49771", "/"},
      {"http://127.0.0.1:49771?x=1", "127.0.0.1:49771", "/?x=1"},
      {"http://evil.example/api/id", "evil.example", "/api/id"},
      {"/index.html", "stays", "/index.html"},
      {"https://127.0.0.1:49771/", "stays", "https://127.0.0.1:49771/"},
      {"*", "stays", "*"},
  };
  for (const auto& c : cases) {
    RequestHead head = headWith({{"Host", "stays"}}, c.target);
    toOriginForm(head);
    EXPECT_EQ(head[http::field::host], c.host) << c.target;
    EXPECT_EQ(head.target(), c.path) << c.target;
  }
}

}  // namespace
}  // namespace velarin
