// What a request costs on its way in, and what an answer costs on its way out.
//
//   Intake/<family>: the whole intake of a 232-byte request (parse, host check,
//   routing, decoding, plugin call), against BoostParse: one bare Boost.JSON
//   parse of the same text. The first and the last family should cost alike.
//   Intake/cart_recorded: the cart intake with the traffic recorder on (masked,
//   to a file in the temporary directory): what recording costs the UI thread
//   a request, its writer thread let catch up, untimed, every 2048 requests
//   (dropped= says how many lines it dropped: none, or the figure flatters);
//   Intake/cart_recorded_headers: the same after a load with the app's
//   headers, whose values the recorder then looks for in every text it writes.
//   Intake/host_family: the cart request's payload sent as a host's own action
//   (a family declared and registered by the host, reading the same model):
//   what routing past the library's families costs, against Intake/cart.
//   Envelope/1MB: the envelope of a 1 MB payload, in bytes per second.
//   Answer/<way>: a cart request taken in and answered with a small payload,
//   by id or through the request's reply, until the page has it: what a
//   reply's binding costs against the by-id lookup.

#include "websdk/bridge/Families.hpp"
#include "websdk/testing/TestingEngine.hpp"
#include "websdk/webview/WebSDKTrafficRecorder.hpp"
#include "websdk/webview/WebSDKWebView.hpp"
#include "websdk/webview/WebViewInternals.hpp"

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <filesystem>
#include <string>

namespace websdk {
namespace {

// A host object for every family that does nothing with what it receives.
struct NullPlugins final : DvWebViewGenericCallsBacks, DvCartWebViewCallBacks, DvWebViewMenuListCallbacks {
  void handleGenericRequest(const WebSDKGenericRequestModel&, const WebSDKGenericRequestPayload& p) override {
    benchmark::DoNotOptimize(&p);
  }
  void handleCartRequest(const WebSDKCartRequestModel&, const WebSDKCartRequestPayload& p) override {
    benchmark::DoNotOptimize(&p);
  }
  void handleMenuListRequest(const WebSDKMenuListRequestModel&, const WebSDKMenuListPayload& p) override {
    benchmark::DoNotOptimize(&p);
  }
};

// A host's own family, whose one action reads what the cart's GET_LOCAL_CART reads.
WEBSDK_ACTIONS(HostCartAction, HostCartPayload, (getCart, "HOST_GET_CART", getCart, WebSDKGetCartRequestModel))
WEBSDK_ACTIONS_COMPILED(HostCartPayload)
WEBSDK_HOST_FAMILY(HostCartFamily, "hostCart", "Host cart plugin not subscribed", HostCartPlugin, handleHostCart,
                   HostCartAction, HostCartPayload)
struct NullHostCart final : HostCartPlugin {
  void handleHostCart(const WebSDKBridgeRequest<HostCartAction>&, const HostCartPayload& p) override {
    benchmark::DoNotOptimize(&p);
  }
};

// A request of `type` padded to exactly 232 bytes with an ignored key.
std::string request232(std::string_view type, std::string_view payload) {
  std::string text = std::string(R"({"type":")") + std::string(type) + R"(","requestId":"req-000017","payload":)" +
                     std::string(payload) + R"(,"pad":")";
  text += std::string(231 - text.size() - 1, 'x') + "\"}";
  return text;
}

const std::string kFirst = request232("GET_LOCATION", R"({"accuracyLevel":2,"purpose":"delivery"})");
const std::string kCart =
    request232("GET_LOCAL_CART", R"({"tenant":{"marketplaceId":"12","marketplaceCategory":"food"}})");
const std::string kHost =
    request232("HOST_GET_CART", R"({"tenant":{"marketplaceId":"12","marketplaceCategory":"food"}})");
const std::string kLast = request232("UPDATE_MENU_ITEM_LIST", R"({"id":"12","items":[]})");

void BoostParse(benchmark::State& state) {
  boost::json::parse_options options;
  options.max_depth = kMaxJSONDepth;
  for (auto _ : state) {
    boost::json::error_code ec;
    auto v = boost::json::parse(kCart, ec, {}, options);
    benchmark::DoNotOptimize(v);
  }
  state.SetLabel(std::to_string(kCart.size()) + " bytes");
}
BENCHMARK(BoostParse);

enum class Recorded { no, yes, withHeaders };

void Intake(benchmark::State& state, const std::string& text, Recorded recorded) {
  auto plugins = std::make_shared<NullPlugins>();
  auto engine = std::make_unique<testing::TestingEngine>();
  engine->setURL("https://checkout.example.com/cart");
  auto* raw = engine.get();
  WebSDKConfig config{{"example.com"}};
  const std::string recording = (std::filesystem::temp_directory_path() / "websdk-bench-recording.jsonl").string();
  if (recorded != Recorded::no) config.recording = WebSDKTrafficRecording{.path = recording};
  auto view = WebSDKWebView::create(std::move(engine), config);
  if (recorded == Recorded::withHeaders)
    view->loadWebView("https://checkout.example.com/cart",
                      {{"authorization", "Bearer 7f3a9c2e-41d8-4b6a-9e0f-5c2d1a8b3e47"},
                       {"x-session", "s-84d1c0e5b7a2"},
                       {"x-device", "1234567890"}},
                      std::nullopt, 30);
  view->setPlugin<GenericFamily>(plugins);
  view->setCartPlugin(plugins);
  view->setMenuListPlugin(plugins);
  const auto hostCart = std::make_shared<NullHostCart>();
  if (!view->setPlugin<HostCartFamily>(hostCart)) state.SkipWithError("the host's family was refused");
  const ScriptMessage message{"nativeRequest", JSONObject{{"message", text}}, raw->topOrigin()};
  // What the view's making queued is run first: only an answer queued by a
  // request may be pending afterwards.
  raw->queue().drain();
  const auto& handler = WebViewInternals::handler(*view);
  const auto& recorder = handler->trafficRecorder;
  std::size_t sinceFlush = 0;
  for (auto _ : state) {
    handler->userContentController(message);
    // A loop of requests outruns any writer: the lines are let out, untimed,
    // before the queue fills, so that each request pays for a line written,
    // not for one dropped.
    if (recorder && ++sinceFlush == WebSDKTrafficRecorder::kQueuedLines / 2) {
      state.PauseTiming();
      recorder->flush();
      sinceFlush = 0;
      state.ResumeTiming();
    }
  }
  if (raw->queue().pending() != 0) state.SkipWithError("the request was not delivered");
  state.SetLabel(std::to_string(text.size()) + " bytes");
  // The share of lines the recorder's writer could not keep up with (none,
  // or the figure flatters the recording).
  if (recorder)
    state.counters["dropped"] = static_cast<double>(recorder->droppedLines()) / static_cast<double>(state.iterations());
  view.reset();
  if (recorded != Recorded::no) {
    std::filesystem::remove(recording);
    std::filesystem::remove(recording + ".1");
  }
}
BENCHMARK_CAPTURE(Intake, first_family_generic, kFirst, Recorded::no);
BENCHMARK_CAPTURE(Intake, cart, kCart, Recorded::no);
BENCHMARK_CAPTURE(Intake, last_family_menuList, kLast, Recorded::no);
BENCHMARK_CAPTURE(Intake, host_family, kHost, Recorded::no);
BENCHMARK_CAPTURE(Intake, cart_recorded, kCart, Recorded::yes);
BENCHMARK_CAPTURE(Intake, cart_recorded_headers, kCart, Recorded::withHeaders);

// Answers each cart request at once, by id or through its reply.
// By id, as a plugin must hold the view: weakly, locked to answer.
struct AnsweringCart final : DvCartWebViewCallBacks {
  std::weak_ptr<WebSDKWebView> view;
  bool byReply = false;
  void handleCartRequest(const WebSDKCartRequestModel& request, const WebSDKCartRequestPayload&) override {
    const JSONObject answer{{"items", 2}, {"total", 498}};
    if (byReply) {
      request.reply().sendWebSDKResponse(answer, WebSDKResponseType::success);
    } else if (const auto v = view.lock()) {
      v->sendWebSDKResponse(answer, WebSDKResponseType::success, request.requestId);
    }
  }
};

void Answer(benchmark::State& state, bool byReply) {
  auto engine = std::make_unique<testing::TestingEngine>();
  engine->setURL("https://checkout.example.com/cart");
  auto* raw = engine.get();
  auto view = WebSDKWebView::create(std::move(engine), WebSDKConfig{{"example.com"}});
  auto cart = std::make_shared<AnsweringCart>();
  cart->view = view;
  cart->byReply = byReply;
  view->setCartPlugin(cart);
  const ScriptMessage message{"nativeRequest", JSONObject{{"message", kCart}}, raw->topOrigin()};
  for (auto _ : state) {
    WebViewInternals::handler(*view)->userContentController(message);
    raw->queue().drain();
  }
  if (view->answerCounts().expected != static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("an answer went astray");
  view.reset();
}
BENCHMARK_CAPTURE(Answer, by_id, false);
BENCHMARK_CAPTURE(Answer, reply, true);

enum class Payload { text, menuJSON, denseJSON };

std::string payloadOf(std::size_t size, Payload kind) {
  std::string s;
  s.reserve(size);
  const std::string_view unit =
      kind == Payload::denseJSON
          ? "{\n  \"itemId\" : \"A-1042\",\n  \"name\" : \"Paneer Tikka Roll\",\n  \"price\" : 219.5\n},\n"
      : kind == Payload::menuJSON
          ? "  {\n    \"description\" : \"Soft paneer cubes grilled in the tandoor, rolled in a flaky paratha with "
            "mint chutney, pickled onions and a squeeze of lime. Serves one.\",\n    \"itemId\" : \"A-1042\"\n  },\n"
          : "Paneer tikka roll with mint chutney and onions, extra spicy, no cheese; ";
  while (s.size() + unit.size() <= size) s += unit;
  s.append(size - s.size(), 'x');
  return s;
}

void Envelope(benchmark::State& state, Payload kind) {
  const WebSDKResponseModel response{"SUCCESS", 0, std::nullopt, "req-17", payloadOf(1 << 20, kind)};
  for (auto _ : state) {
    auto script = nativeResponseScript(response);
    benchmark::DoNotOptimize(script);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
// Plain text; pretty JSON of menu items (an escape every 20 bytes or so); and
// pretty JSON of tiny fields (an escape every 6 bytes), the worst realistic case.
BENCHMARK_CAPTURE(Envelope, 1MB_text, Payload::text);
BENCHMARK_CAPTURE(Envelope, 1MB_menu_json, Payload::menuJSON);
BENCHMARK_CAPTURE(Envelope, 1MB_dense_json, Payload::denseJSON);

// The same envelope written by the general JSON writer, for scale.
void EnvelopeGeneralWriter(benchmark::State& state) {
  const WebSDKResponseModel response{"SUCCESS", 0, std::nullopt, "req-17", payloadOf(1 << 20, Payload::menuJSON)};
  for (auto _ : state) {
    auto text = "nativeResponse(" + serialize(describe(response)) + ")";
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(EnvelopeGeneralWriter);

}  // namespace
}  // namespace websdk
