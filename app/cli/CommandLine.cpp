/*
 * Declares the program's options, parses the arguments and turns them into checked settings. The
 * constructor binds each option to a field of `options_` or, where the text needs a conversion
 * with its own error message, to a separate text member. parse runs the CLI11 parser, then
 * unexpectedArgument, checkCombination and convertValues, and stops at the first problem.
 * convertValues calls resolveOutputs midway, because its later checks depend on the output
 * formats. The result is an exit status when the program should end at once, or nullopt when the
 * options are ready for a run.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>
#include <velto/Release.h>

#include <CLI/CLI.hpp>

#include "NameSpelling.h"
#include "PictureWriter.h"
#include "ToolName.h"

namespace {

// Assembled at run time because the format names come from the same functions that the error
// messages use, so help and errors list the same formats.
std::string footer() {
  return "\nInput formats (by extension, or --from): " + inputFormatNames() +
         "\n  each may be gzip-compressed (graph.graphml.gz); text must be UTF-8" +
         "\nOutput formats (by extension, or --to): " + outputFormatNames() +
         "\n\nWithout -o the positions go to standard output as CSV."
         "\n\nExamples:"
         "\n  velto-layout graph.graphml --color-by group --labels label -o graph.png"
         "\n  velto-layout graph.graphml -p \"quality=3\" -o graph.json"
         "\n  velto-layout graph.graphml -a LinLog -p \"max iterations=500\" -o graph.csv"
         "\n  cat graph.gml | velto-layout - -o -"
         "\n  velto-layout --describe \"LinLog Multilevel\"\n"
         "\nCtrl-C once stops at the algorithm's next progress report and writes the positions"
         "\nreached; a second Ctrl-C (0.3 s or more later) cancels at once, even while the"
         "\noutputs are written, and writes nothing (SIGTERM and SIGHUP alike). Outputs are"
         "\nput in place together at the end; /dev/null and other devices are written directly."
         "\n\nExit status: 0 done, 1 the algorithm failed or an output could not be written,"
         "\n2 bad command line or input, 130 cancelled with Ctrl-C.";
}

/// "WxH" with two whole numbers; the writers decide which sizes they draw.
bool parseSize(const std::string &text, unsigned &width, unsigned &height) {
  // Splits at the first x: in "1600x1200" that is position 4, so the width is read from characters
  // 0 to 3 and the height from 5 to the end.
  const std::size_t cross = text.find('x');
  if (cross == std::string::npos) return false;
  const char *begin = text.data();
  const char *end = begin + text.size();
  // Each number is stored as soon as it parses: "1600xabc" sets the width and still returns false.
  // A caller must not use the sizes after a failure.
  auto [afterWidth, widthError] = std::from_chars(begin, begin + cross, width);
  auto [afterHeight, heightError] = std::from_chars(begin + cross + 1, end, height);
  // from_chars accepts a leading number and ignores the rest, so both stop positions are compared
  // with the expected ends. Otherwise "1200x800px" would pass as 1200 by 800.
  return cross > 0 && widthError == std::errc() && afterWidth == begin + cross &&
         cross + 1 < text.size() && heightError == std::errc() && afterHeight == end;
}

/// The names of a list "a, b, c".
std::vector<std::string> listedNames(const std::string &list) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    // The last name has no comma after it, so npos is cut down to the list's size. That also ends
    // the loop: in "a, b" the second round gets 4 and moves start to 6, past the end, whereas npos
    // + 2 would wrap round to 1 and loop for ever.
    const std::size_t comma = std::min(list.find(", ", start), list.size());
    names.push_back(list.substr(start, comma - start));
    start = comma + 2;
  }
  return names;
}

} // namespace

// The parser keeps references to the members named below and writes through them, so the object
// has to stay in place from here until parsing is over.
CommandLine::CommandLine()
    : app_("Lays out a graph file with a layout algorithm plugin (LinLog Multilevel by default) "
           "and writes the positions or a picture.",
           TOOL_NAME) {
  app_.footer(footer());
  // Unknown options are answered with the nearest option's name (see unexpectedArgument).
  app_.allow_extras();
  app_.set_version_flag("--version", std::string(TOOL_NAME) + " " + vlt::VELTO_RELEASE);
  // Not marked as required, because --list and --describe work without a graph; checkCombination
  // asks for it in the other cases.
  app_.add_option(
      "INPUT", options_.input,
      "Graph file to lay out; - reads standard input (format from --from or the content)");
  // An option bound to a vector would by default take all the words that follow it. Limited to one
  // value per use, "-o a.png graph.graphml" leaves the graph for INPUT; --param and --plugins need
  // the same.
  app_.add_option("-o,--output", outputTexts_,
                  "File to write, format by extension; - is standard output; repeatable")
      ->type_name("OUTPUT")
      ->allow_extra_args(false);
  app_.add_option("--from", fromText_, "Input format when the extension does not tell")
      ->type_name("FORMAT");
  app_.add_option("--to", toText_,
                  "Format of every output whose extension does not tell (and of -)")
      ->type_name("FORMAT");
  // default_str changes what the help shows and nothing else. The value used when the option is
  // absent is the initial one in `options_`, so the two must be kept in step.
  app_.add_option("-a,--algorithm", options_.algorithm, "Layout algorithm to run")
      ->type_name("NAME")
      ->default_str("LinLog Multilevel");
  app_.add_option("-p,--param", options_.parameters,
                  "Set a parameter the algorithm declares, e.g. -p \"quality=3\", or with -a "
                  "LinLog -p \"max iterations=500\"; repeatable (see --describe)")
      ->type_name("\"NAME=VALUE\"")
      ->allow_extra_args(false);
  app_.add_option("--weight", options_.weightAttribute,
                  "Edge attribute whose numbers are the edge weights (\"edge weight\")")
      ->type_name("ATTR");
  app_.add_option("--skip", options_.skipAttribute,
                  "Node attribute, true/false or 1/0: true nodes keep their place (\"skip nodes\")")
      ->type_name("ATTR");
  app_.add_flag("--init", options_.initialLayout,
                "Start from the node attributes x, y and, if present, z, else graph-tool's pos "
                "(\"initial layout\")");
  app_.add_flag("--no-pack", options_.noPack,
                "Keep the components where the algorithm put them (they are packed side by side "
                "by default, single nodes on a grid beside them)");
  app_.add_flag("--no-overlap", options_.noOverlap,
                "Move nodes apart until no two node discs overlap (sizes from --size-by or the "
                "degree, as the pictures draw them); with --labels, until every label fits "
                "beside its node at the pictures' size; 2D only");
  // Taken as text, like --size, --from and --to, so that convertValues can refuse a bad value in
  // this program's own words.
  app_.add_option("--seed", seedText_,
                  "Seed of the random start; the same input, parameters and seed give the same "
                  "output")
      ->type_name("N")
      ->default_str("1");
  app_.add_option("--plugins", options_.pluginFolders,
                  "Also load the plugin libraries of this folder; repeatable")
      ->type_name("DIR")
      ->allow_extra_args(false);
  app_.add_option("--color-by", options_.draw.colorBy,
                  "Node attribute that colours pictures and the HTML view; ATTR:category or "
                  "ATTR:ramp chooses how")
      ->type_name("ATTR");
  app_.add_option("--labels", options_.draw.labels,
                  "Node attribute drawn beside each node where it covers no other label and no "
                  "node; id: the node ids")
      ->type_name("ATTR");
  app_.add_flag("--labels-all", options_.draw.allLabels,
                "With --labels: every label, to the right of its node, whatever it covers");
  app_.add_option("--size", sizeText_, "Picture size in pixels (points for SVG and PDF)")
      ->type_name("WxH")
      ->default_str("1200x1200");
  app_.add_option("--size-by", options_.draw.sizeBy,
                  "Numeric node attribute that sizes the nodes of pictures and the HTML view "
                  "(default: the degree)")
      ->type_name("ATTR");
  // The file name is optional, so a word right after --report is taken as that file and not as
  // INPUT. With no file the text stays empty, and convertValues has to ask the parser whether the
  // option was given.
  app_.add_option("--report", reportText_,
                  "After the run, a report on standard error (time, progress steps, LinLog energy, "
                  "edge lengths, shared positions); with FILE.json also as JSON")
      ->type_name("[FILE.json]")
      ->expected(0, 1);
  app_.add_option("--groups", options_.groupsAttribute,
                  "Node attribute whose groups the report measures: silhouette, size, radius, "
                  "nearest group")
      ->type_name("ATTR");
  // The validator sees the raw text and accepts it by returning an empty string; anything else it
  // returns becomes the error message.
  app_.add_option("--dot-scale", options_.draw.dotScale,
                  "DOT output: points per layout unit (default: the median edge is 72 points)")
      ->type_name("POINTS")
      ->check(CLI::Validator(
          [](const std::string &text) {
            double value = 0;
            const char *end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            // The stop position refuses trailing text such as "72pt". The finite test is needed
            // too, since from_chars reads "inf" and "nan" without an error.
            return error == std::errc() && stop == end && std::isfinite(value) && value > 0
                       ? std::string()
                       : "takes a positive finite number, not \"" + text + "\"";
          },
          ""));
  app_.add_flag("--list", options_.list, "List the registered algorithms");
  app_.add_option("--describe", options_.describe, "Show the parameters of an algorithm")
      ->type_name("NAME");
  app_.add_flag("--json", options_.json, "With --list or --describe: print JSON");
  app_.add_flag("-q,--quiet", options_.quiet, "No progress and no warnings, only errors");
}

std::optional<ExitStatus> CommandLine::parse(int argc, const char *const *argv, std::ostream &out,
                                             std::ostream &err) {
  // Help and version requests arrive as exceptions derived from ParseError, so their handlers must
  // stand before the general one, or asking for help would be reported as a usage error.
  try {
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp &help) {
    // Despite its name, exit prints the text and returns a code; it does not end the process.
    app_.exit(help, out, err);
    return ExitStatus::Done;
  } catch (const CLI::CallForVersion &version) {
    app_.exit(version, out, err);
    return ExitStatus::Done;
  } catch (const CLI::ParseError &error) {
    err << TOOL_NAME << ": " << error.what() << " (see --help)\n";
    return ExitStatus::Usage;
  }
  // The order decides which message the user gets. With a mistyped "--lst" alone, the combination
  // check would complain of a missing graph, so the unknown option is reported first. Conversion
  // comes last because it changes `options_`.
  std::optional<std::string> problem = unexpectedArgument();
  if (!problem) problem = checkCombination();
  if (!problem) problem = convertValues();
  if (problem) {
    err << TOOL_NAME << ": " << *problem << '\n';
    return ExitStatus::Usage;
  }
  return std::nullopt;
}

// Looks through all leftovers for an option before it complains of a plain word, since a stray
// word may be no more than the value of a mistyped option. A lone "-" counts as a word, as it
// stands for a standard stream.
std::optional<std::string> CommandLine::unexpectedArgument() const {
  const std::vector<std::string> extras = app_.remaining();
  for (const std::string &extra : extras)
    if (extra.size() > 1 && extra[0] == '-') {
      // Drops an attached value, so "--colour=group" is looked up and reported as "--colour".
      // Without an equals sign, find gives npos and the whole text is kept.
      const std::string option = extra.substr(0, extra.find('='));
      return "unknown option " + option + nearestOption(option) + " (see --help)";
    }
  if (extras.empty()) return std::nullopt;
  return "unexpected argument \"" + extras.front() + "\" (one INPUT graph; outputs go after -o)";
}

// Options are compared without their dashes, so that a one-letter typo is
// not taken for another one-letter option.
std::string CommandLine::nearestOption(const std::string &option) const {
  const std::size_t letters = option.find_first_not_of('-');
  // Nothing but dashes leaves no letters to compare, so no suggestion is made.
  if (letters == std::string::npos) return "";
  std::vector<std::string> names;
  for (const CLI::Option *declared : app_.get_options()) {
    // CLI11 returns these names without dashes, which is why the typed option is stripped as well.
    // INPUT is positional and adds nothing to either list.
    for (const std::string &name : declared->get_lnames()) names.push_back(name);
    for (const std::string &name : declared->get_snames()) names.push_back(name);
  }
  const std::string nearest = nearestName(option.substr(letters), names);
  if (nearest.empty()) return "";
  // The dashes are put back by length: a single letter gets one, so q becomes "-q" and quiet
  // becomes "--quiet".
  return ", did you mean " + std::string(nearest.size() == 1 ? "-" : "--") + nearest + "?";
}

// Checks that need just the presence of options, before any value is converted. A catalogue run is
// one that prints algorithms or their parameters instead of laying out a graph.
std::optional<std::string> CommandLine::checkCombination() const {
  const bool catalogue = options_.list || !options_.describe.empty();
  if (options_.list && !options_.describe.empty()) return "--list and --describe go one at a time";
  if (options_.json && !catalogue) return "--json goes with --list or --describe";
  if (!catalogue && options_.input.empty())
    return "no input graph (usage: " + std::string(TOOL_NAME) +
           " INPUT [-o OUTPUT]...; see --help)";
  unsigned standardOutputs = 0;
  // Each comparison adds 0 or 1. Two outputs on the same stream would run into each other, so more
  // than one "-" is refused.
  for (const std::string &output : outputTexts_) standardOutputs += output == "-";
  if (standardOutputs > 1) return "standard output (-o -) can take only one output";
  return std::nullopt;
}

// Fills in the settings that were held as text and returns the first problem found. An option that
// was not given has an empty text and leaves its setting at the initial value.
std::optional<std::string> CommandLine::convertValues() {
  if (!fromText_.empty()) {
    options_.from = inputFormatFromName(fromText_);
    if (!options_.from)
      return "unknown input format \"" + fromText_ + "\" for --from" +
             didYouMean(fromText_, listedNames(inputFormatNames())) + " (" + inputFormatNames() +
             ")";
  }
  // Kept local because it is no setting of its own, just the fallback that resolveOutputs applies
  // to outputs without a telling extension.
  std::optional<OutputFormat> to;
  if (!toText_.empty()) {
    to = outputFormatFromName(toText_);
    if (!to)
      return "unknown output format \"" + toText_ + "\" for --to" +
             didYouMean(toText_, listedNames(outputFormatNames())) + " (" + outputFormatNames() +
             ")";
  }
  if (!seedText_.empty()) {
    const char *end = seedText_.data() + seedText_.size();
    auto [stop, error] = std::from_chars(seedText_.data(), end, options_.seed);
    // The whole text must be used up: "12abc" parses as 12 but stops at the a and is refused. A
    // number too large for the type sets the error code instead of wrapping round.
    if (error != std::errc() || stop != end)
      return "--seed takes a whole number from 0 to " +
             std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" + seedText_ +
             "\"";
  }
  // The count tells a bare --report from none at all; the file text is empty in both cases.
  options_.report = app_.count("--report") > 0;
  options_.reportFile = reportText_;
  if (!reportText_.empty() && !reportText_.ends_with(".json"))
    return "--report FILE must end in .json, not \"" + reportText_ +
           "\" (the input goes before --report)";
  if (!sizeText_.empty() && !parseSize(sizeText_, options_.draw.width, options_.draw.height))
    return "--size takes WIDTHxHEIGHT in whole pixels, e.g. 1600x1200, not \"" + sizeText_ + "\"";
  // Must come before the size loop below, which walks the list of outputs filled in here.
  if (std::optional<std::string> problem = resolveOutputs(to)) return problem;
  // Checked now, so that a size no picture can have costs no reading or layout time.
  for (const OutputTarget &output : options_.outputs) {
    std::string error;
    if (!PictureWriter::checkSize(output.format, options_.draw.width, options_.draw.height, error))
      return "--size: " + error;
  }
  // Options that only the report or the page read would otherwise do nothing.
  const bool page = options_.writesHtml();
  if (!options_.groupsAttribute.empty() && !options_.report && !page)
    return "--groups goes with --report or an HTML output (-o NAME.html)";
  if (options_.draw.allLabels && options_.draw.labels.empty())
    return "--labels-all goes with --labels ATTR";
  // Node sizes matter to --no-overlap as well as to drawings, so --size-by is accepted with plain
  // CSV output as long as nodes are to be moved apart.
  if (!options_.draw.sizeBy.empty() && !page && !options_.writesPicture() && !options_.noOverlap)
    return "--size-by goes with --no-overlap, a picture or an HTML output (-o NAME.png, .svg, "
           ".pdf or .html)";
  return std::nullopt;
}

// An extension that names a format wins; --to covers the rest, and standard
// output or a device (/dev/null for a timing run) without either gets CSV,
// the positions other tools read.
std::optional<std::string> CommandLine::resolveOutputs(std::optional<OutputFormat> to) {
  // A catalogue run writes no layout, so it gets neither the default output nor a complaint about
  // a format.
  if (options_.list || !options_.describe.empty()) return std::nullopt;
  if (outputTexts_.empty()) outputTexts_.push_back("-");
  for (const std::string &path : outputTexts_) {
    std::optional<OutputFormat> format = path == "-" ? std::nullopt : outputFormatFromName(path);
    // "-o a.png --to json" still writes a PNG, while "-o result --to json" writes JSON.
    if (!format) format = to;
    std::error_code ec;
    // The overload with an error code does not throw: for a file that does not exist yet it
    // returns false, so a new name without a known extension goes on to the error below instead of
    // silently becoming CSV.
    if (!format && (path == "-" || std::filesystem::is_character_file(path, ec)))
      format = OutputFormat::CSV;
    if (!format)
      return "cannot tell the format of output \"" + path + "\" from its extension (give --to " +
             "FORMAT: " + outputFormatNames() + ")";
    // Appends in command-line order and does not clear the list first, so one object serves one
    // parse.
    options_.outputs.push_back({path, *format});
  }
  return std::nullopt;
}
