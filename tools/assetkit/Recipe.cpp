/*
 * Reads the text form of a sound and builds the Score that the synthesiser renders. Lines are
 * stripped of comments and handled one at a time by Parser, whose current block decides what a
 * line means: layers inside an instrument, stored text inside a pattern, settings and events
 * elsewhere. Events become notes at once, with absolute times in seconds, so instruments, patterns
 * and tempo must come before the lines that use them. Pattern lines are parsed when a song or play
 * line runs them, shifted to the time of that run. Errors gain the file and line on their way out.
 */
#include "Recipe.h"

#include "Image.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace assetkit::synth {

namespace {

namespace fs = std::filesystem;

// A line with its origin. Pattern lines are run long after they were read, perhaps from another
// file, and their errors must still point to where they were written.
struct SourceLine {
    std::string text;
    fs::path file;
    int number = 0;
};

// Carriage returns count as blanks, so files with CRLF line ends parse the same. A blank line
// gives an empty string.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// The line without its comment: '#' at the start or after a blank (a sharp such as F#4 stays).
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// Keeps empty parts: "1,,2" gives three and an empty text gives one, so the result has at least
// one element and callers may read the first. An empty part then fails in parseNumber instead of
// vanishing.
std::vector<std::string> split(std::string_view s, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final part.
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == by) {
            parts.push_back(trim(s.substr(start, i - start)));
            start = i + 1;
        }
    return parts;
}

// Any run of blanks separates words, so unlike split this yields no empty ones, and an empty text
// gives an empty list.
std::vector<std::string> words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// from_chars ignores the locale, so the decimal point is a dot on any machine. It stops at the
// first character it cannot use, so the end is compared as well: "12b" is an error, not 12.
double parseNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        throw ToolError("\"" + text + "\" is not a number");
    return value;
}

// The words of one command line: the command, its positional words, its key=value pairs (in
// the order given) and the text after ':'.
class Args {
public:
    // "seq lead at=2 vel=0.8 : C4 E4/2" gives the positional words seq and lead, the pairs at and
    // vel, and the body "C4 E4/2". Without a colon, substr up to npos takes the whole line. Words
    // and pairs may be mixed, as the '=' alone tells them apart.
    explicit Args(const std::string& line) {
        const auto colon = line.find(':');
        body = colon == std::string::npos ? std::string() : trim(line.substr(colon + 1));
        for (const std::string& w : words(line.substr(0, colon))) {
            const auto eq = w.find('=');
            if (eq == std::string::npos)
                positional.push_back(w);
            else
                named_.emplace_back(w.substr(0, eq), w.substr(eq + 1));
        }
    }

    // The command itself is element 0, so a command with one operand expects a size of 2.
    std::vector<std::string> positional;
    std::string body;

    // Removes and returns the value of `key`, if given.
    std::optional<std::string> take(std::string_view key) {
        // Removes just the first match, so a key given twice leaves its second copy behind for
        // finish() to report.
        for (auto it = named_.begin(); it != named_.end(); ++it)
            if (it->first == key) {
                std::string value = it->second;
                named_.erase(it);
                return value;
            }
        return std::nullopt;
    }
    // Taking the key marks it as understood; commands read what they know this way and then call
    // finish().
    double number(std::string_view key, double fallback) {
        const auto v = take(key);
        return v ? parseNumber(*v) : fallback;
    }
    // The key=value pairs not yet taken, in order (and takes them).
    std::vector<std::pair<std::string, std::string>> rest() { return std::exchange(named_, {}); }
    // Throws when any key was not understood.
    void finish() const {
        // What is still here was not asked for by the command, so a misspelt key is an error
        // instead of being silently ignored.
        if (!named_.empty())
            throw ToolError("unknown setting \"" + named_.front().first + "\"");
    }

private:
    std::vector<std::pair<std::string, std::string>> named_;
};

std::vector<double> numbers(const std::string& list) {
    std::vector<double> out;
    for (const std::string& part : split(list, ','))
        out.push_back(parseNumber(part));
    return out;
}

// For settings whose numbers go to fixed fields by position; the count check makes indexing the
// result valid.
std::vector<double> numbersOf(const std::string& list, std::size_t count, std::string_view what) {
    std::vector<double> out = numbers(list);
    if (out.size() != count)
        throw ToolError(std::string(what) + " takes " + std::to_string(count) + " numbers");
    return out;
}

// "800", "x2", "800>200" or "x1>x0.5".
Sweep parseSweep(const std::string& text, Curve curve) {
    // "800>200" runs from 800 to 200, while "x2" holds a factor of 2 with both ends equal.
    // "800>x2" is refused, since one flag covers both ends.
    const std::vector<std::string> ends = split(text, '>');
    if (ends.size() > 2)
        throw ToolError("\"" + text + "\": one '>' at most");
    // Strips the leading x and reports through the reference whether there was one.
    auto value = [](const std::string& s, bool& relative) {
        relative = !s.empty() && s[0] == 'x';
        return parseNumber(relative ? s.substr(1) : s);
    };
    bool relFrom = false, relTo = false;
    Sweep sweep;
    sweep.curve = curve;
    sweep.from = value(ends[0], relFrom);
    sweep.to = ends.size() == 2 ? value(ends[1], relTo) : sweep.from;
    // With a single value the second flag was not set by a parse, so it copies the first and the
    // comparison below passes.
    relTo = ends.size() == 2 ? relTo : relFrom;
    if (relFrom != relTo)
        throw ToolError("\"" + text + "\": both ends relative (x...) or both in Hz");
    sweep.relative = relFrom;
    return sweep;
}

Wave parseWave(const std::string& name) {
    // Static, so the table is built on the first call and kept for later ones.
    static const std::map<std::string, Wave, std::less<>> kWaves = {
        {"sine", Wave::Sine},     {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
        {"square", Wave::Square}, {"pulse", Wave::Pulse},       {"noise", Wave::Noise}};
    auto found = kWaves.find(name);
    if (found == kWaves.end())
        throw ToolError("unknown wave \"" + name + "\"");
    return found->second;
}

// Layer settings that are one number each.
const std::map<std::string, double Layer::*, std::less<>> kPlainLayerNumbers = {
    {"amp", &Layer::amp},
    {"duty", &Layer::duty},
    {"delay", &Layer::delay},
    {"detune", &Layer::detuneCents},
    {"q", &Layer::q}};

// Score settings that are one number each.
const std::map<std::string, double Score::*, std::less<>> kPlainScoreNumbers = {
    {"length", &Score::length},
    {"tail", &Score::tail},
    {"peak", &Score::peak},
    {"fade", &Score::fadeOut}};

// Starts from the defaults of Layer and changes the fields that are named on the line.
Layer parseLayer(Args& args) {
    if (args.positional.size() != 2)
        throw ToolError("layer takes one wave: layer WAVE key=value...");
    Layer layer;
    layer.wave = parseWave(args.positional[1]);
    // Settings apply in the order written, so a repeated single-value key ends with its last
    // value. rest() empties the pairs, which is why this function reports unknown keys itself.
    for (auto& [key, value] : args.rest()) {
        if (key == "freq")
            layer.pitch = parseSweep(value, layer.pitch.curve);
        else if (key == "glide")
            layer.pitch.time = parseNumber(value);
        else if (key == "curve")
            layer.pitch.curve = value == "lin" ? Curve::Linear : Curve::Exponential;
        else if (auto plain = kPlainLayerNumbers.find(key); plain != kPlainLayerNumbers.end())
            layer.*(plain->second) = parseNumber(value);
        else if (key == "vib") {
            const auto v = numbersOf(value, 2, "vib");
            layer.vibratoRate = v[0];
            layer.vibratoCents = v[1];
        } else if (key == "env") {
            const auto v = numbersOf(value, 4, "env");
            layer.envelope = Envelope{v[0], v[1], v[2], v[3]};
        } else if (key == "lp" || key == "hp" || key == "bp") {
            // Each of these keys adds a filter instead of replacing one, so a layer can carry
            // several, kept in the order given.
            const FilterType type = key == "lp"   ? FilterType::LowPass
                                    : key == "hp" ? FilterType::HighPass
                                                  : FilterType::BandPass;
            layer.filters.push_back(Filter{type, parseSweep(value, Curve::Exponential)});
        } else if (key == "formants") {
            // "700,1200>300,2300" moves the first formant from 700 to 300 and the second from 1200
            // to 2300. The pairing is by position, so both lists need the same count. Without '>'
            // the end list copies the start list.
            const std::vector<std::string> ends = split(value, '>');
            layer.formants.from = numbers(ends.at(0));
            layer.formants.to = ends.size() > 1 ? numbers(ends[1]) : layer.formants.from;
            if (ends.size() > 2 || layer.formants.from.size() != layer.formants.to.size())
                throw ToolError("formants: FROM,... or FROM,...>TO,... with equal counts");
        } else if (key == "bw")
            layer.formants.bandwidth = parseNumber(value);
        else if (key == "fm") {
            // Splits at the first comma: "2,5>1" is a ratio of 2 with an index going linearly from
            // 5 to 1.
            const auto colon = value.find(',');
            if (colon == std::string::npos)
                throw ToolError("fm takes RATIO,INDEX[>INDEX]");
            layer.fmRatio = parseNumber(value.substr(0, colon));
            layer.fmIndex = parseSweep(value.substr(colon + 1), Curve::Linear);
            // The index is a plain number, so a leading x makes no difference to it.
            layer.fmIndex.relative = false;
        } else
            throw ToolError("unknown layer setting \"" + key + "\"");
    }
    return layer;
}

// One Parser serves the recipe and all files it includes. Instruments, patterns, tempo and the
// open block are shared between them, so an included file can define things for the lines after
// the include.
class Parser {
public:
    Score score;

    void parseText(std::string_view text, const fs::path& file, int depth = 0) {
        // The main file has depth 0, and eight levels of includes are accepted. The limit also
        // ends a file that includes itself.
        if (depth > 8)
            throw ToolError(file.string() + ": includes nest too deeply");
        std::istringstream in{std::string(text)};
        std::string raw;
        // Counts raw lines, blank and comment lines among them, so the number matches what an
        // editor shows.
        for (int number = 1; std::getline(in, raw); ++number) {
            const SourceLine line{trim(withoutComment(raw)), file, number};
            if (line.text.empty())
                continue;
            try {
                handle(line, depth);
            } catch (const ToolError& e) {
                // An error that already names a place in this file, such as one from a pattern
                // line written here, passes unchanged. One from an included file gets the place of
                // the include line put in front, so the message shows the chain.
                if (std::string_view(e.what()).starts_with(file.string() + ":"))
                    throw;
                throw ToolError(file.string() + ":" + std::to_string(number) + ": " + e.what());
            }
        }
        // Tested at the end of the main file only, because a block may be opened in one file and
        // closed in the one that includes it.
        if (depth == 0 && block_ != Block::None)
            throw ToolError(file.string() + ": \"" + blockName_ + "\" has no end");
    }

private:
    enum class Block { None, Instrument, Pattern };
    // The length in beats is declared, not measured from the notes, and the lines are kept as text
    // until the pattern is played.
    struct Pattern {
        double beats = 0;
        std::vector<SourceLine> lines;
    };

    // The order of the tests matters: an open block claims the line before the top-level commands
    // are considered.
    void handle(const SourceLine& line, int depth) {
        Args args(line.text);
        const std::string& command = args.positional.at(0);
        // Stored without a check of the content, so a mistake in a pattern shows up when the
        // pattern is played. The word end is the one command that is not stored.
        if (block_ == Block::Pattern && command != "end") {
            pattern_.lines.push_back(line);
            return;
        }
        if (block_ == Block::Instrument) {
            if (command == "layer")
                instrument_.layers.push_back(parseLayer(args));
            else if (command == "end")
                closeInstrument();
            else
                throw ToolError("an instrument holds only layer lines");
            return;
        }
        // Reached with a pattern open or with no block at all; closePattern tells the two apart.
        if (command == "end")
            closePattern();
        else if (command == "instrument")
            open(Block::Instrument, args);
        else if (command == "pattern") {
            open(Block::Pattern, args);
            pattern_ = Pattern{args.number("beats", 0), {}};
            // song() moves on by this length, so patterns in a row would all start at the same
            // moment without it.
            if (pattern_.beats <= 0)
                throw ToolError("a pattern needs beats=N");
        } else if (command == "include")
            include(args, line.file, depth);
        else
            setting(command, args);
        // Covers the commands that take their keys one by one; an unused key is reported here.
        args.finish();
    }

    void open(Block block, Args& args) {
        if (args.positional.size() != 2)
            throw ToolError("give one name");
        block_ = block;
        blockName_ = args.positional[1];
    }

    void closeInstrument() {
        if (instrument_.layers.empty())
            throw ToolError("instrument \"" + blockName_ + "\" has no layers");
        // The index is the size before the push, which is the place the instrument is about to
        // get. Notes hold this index, so entries in score.instruments must not be reordered.
        // Reusing a name points it to the new instrument, while earlier notes keep the old one.
        instruments_[blockName_] = int(score.instruments.size());
        // exchange leaves a fresh Instrument behind, so layers do not leak into the next block.
        score.instruments.push_back(std::exchange(instrument_, {}));
        block_ = Block::None;
    }

    void closePattern() {
        if (block_ != Block::Pattern)
            throw ToolError("\"end\" outside a block");
        // A later pattern of the same name replaces the earlier one; songs already expanded into
        // notes are not affected.
        patterns_[blockName_] = std::exchange(pattern_, {});
        block_ = Block::None;
    }

    void include(Args& args, const fs::path& from, int depth) {
        if (args.positional.size() != 2)
            throw ToolError("include takes one file");
        // Paths are taken relative to the folder of the including file, not the working directory;
        // an absolute path stands as it is.
        const fs::path file = from.parent_path() / args.positional[1];
        std::ifstream in(file);
        if (!in)
            throw ToolError("cannot open \"" + file.string() + "\"");
        std::ostringstream text;
        text << in.rdbuf();
        parseText(text.str(), file, depth + 1);
    }

    double single(Args& args) {
        if (args.positional.size() != 2)
            throw ToolError("\"" + args.positional[0] + "\" takes one value");
        return parseNumber(args.positional[1]);
    }

    // Tries the score settings first and hands anything else to event() with no offset. Tempo
    // affects the lines after it, because times are turned into seconds as soon as an event is
    // read.
    void setting(const std::string& command, Args& args) {
        if (command == "rate")
            score.sampleRate = int(single(args));
        else if (auto plain = kPlainScoreNumbers.find(command); plain != kPlainScoreNumbers.end())
            score.*(plain->second) = single(args);
        else if (command == "tempo")
            tempo_ = single(args);
        else if (command == "echo")
            score.echo =
                Echo{args.number("delay", 0), args.number("feedback", 0), args.number("mix", 0)};
        else
            event(args, 0);
        // Checked after each setting, so the error is reported at the line that caused it, and
        // later divisions by the tempo have a positive value.
        if (score.sampleRate < 8000 || score.sampleRate > 96000 || tempo_ <= 0)
            throw ToolError("rate 8000 to 96000 and a positive tempo, please");
    }

    // A time in seconds, or in beats when it ends in 'b'.
    double time(Args& args, std::string_view key, double fallback, double bpm) {
        // "2b" at 120 beats a minute is 2 * 60 / 120 = 1 second; "2" is two seconds at any tempo.
        // The fallback is already in seconds.
        const auto v = args.take(key);
        if (!v)
            return fallback;
        if (!v->empty() && v->back() == 'b')
            return parseNumber(v->substr(0, v->size() - 1)) * 60 / bpm;
        return parseNumber(*v);
    }

    // Looks only among instruments closed so far, so an instrument must be defined above its first
    // use.
    int instrumentOf(const Args& args) const {
        if (args.positional.size() < 2)
            throw ToolError("name the instrument");
        auto found = instruments_.find(args.positional[1]);
        if (found == instruments_.end())
            throw ToolError("no instrument \"" + args.positional[1] + "\"");
        return found->second;
    }

    static double pitchOf(const std::string& text, double transpose) {
        // A leading digit means a frequency in Hz, anything else is passed on as a note name.
        const bool hz = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) != 0);
        const double base = hz ? parseNumber(text) : noteFrequency(text);
        // Transposition is in semitones, twelve to a doubling: 440 with transpose=12 gives 880.
        return base * std::pow(2.0, transpose / 12);
    }

    // The offset is the moment the surrounding pattern starts, or 0 for a line outside patterns;
    // at= is added to it.
    void event(Args& args, double offset) {
        const std::string& command = args.positional.at(0);
        // These name patterns, not instruments, so they leave before the instrument lookup. song()
        // reads and checks its own keys.
        if (command == "song" || command == "play")
            return song(args, offset);
        const int instrument = instrumentOf(args);
        // bpm= overrides the tempo for this line alone, covering its start time, lengths and
        // steps.
        const double bpm = args.number("bpm", tempo_);
        const double start = offset + time(args, "at", 0, bpm);
        const double velocity = args.number("vel", 1);
        const double transpose = args.number("transpose", 0);
        const int repeat = int(args.number("repeat", 1));
        const double beat = 60 / bpm;
        if (command == "hit") {
            const double gate = time(args, "dur", 0.1, bpm);
            const auto note = args.take("note");
            score.notes.push_back(
                Note{instrument, start, gate, pitchOf(note.value_or("C4"), transpose), velocity});
        } else if (command == "seq") {
            // The share of a token's time for which the note is held: one beat at 120 takes 0.5 s
            // and with 0.9 the gate is 0.45 s.
            const double gateShare = args.number("gate", 0.9);
            // The cursor is not reset between repeats, so each round starts where the last one
            // ended.
            double cursor = start;
            for (int r = 0; r < repeat; ++r)
                for (const std::string& token : words(args.body))
                    cursor +=
                        seqToken(token, instrument, cursor, beat, gateShare, velocity, transpose);
        } else if (command == "drum") {
            // The step is given in beats: 0.25 at 120 is 0.125 s. The gate defaults to nine tenths
            // of that, 0.1125 s.
            const double step = args.number("step", 0.25) * beat;
            const double gate = time(args, "dur", step * 0.9, bpm);
            const double frequency = pitchOf(args.take("note").value_or("C4"), transpose);
            double cursor = start;
            for (int r = 0; r < repeat; ++r)
                for (char c : args.body) {
                    // A capital X is an accent at full velocity, a small x plays at three
                    // quarters. "x..X" with the default step at 120 hits at 0 s and 0.375 s and
                    // takes 0.5 s in all.
                    if (c == 'x' || c == 'X')
                        score.notes.push_back(Note{instrument, cursor, gate, frequency,
                                                   velocity * (c == 'X' ? 1.0 : 0.75)});
                    else if (c != '.' && c != '-')
                        continue; // bar marks and spaces take no time
                    cursor += step;
                }
        } else
            throw ToolError("unknown command \"" + command + "\"");
        // Comes last, when the chosen command has taken its keys, so what is left belongs to none
        // of them.
        args.finish();
    }

    // One "PITCH[+PITCH...][/BEATS]" token of a sequence; returns the seconds it takes.
    double seqToken(const std::string& token, int instrument, double at, double beat,
                    double gateShare, double velocity, double transpose) {
        // "C4+E4/2" with a beat of 0.5 s and a gate share of 0.9 adds two notes at the same start,
        // each held for 0.9 s, and returns 1 s. A "-" adds no note but still takes its time.
        const auto slash = token.find('/');
        const double beats = slash == std::string::npos ? 1 : parseNumber(token.substr(slash + 1));
        const std::string pitches = token.substr(0, slash);
        if (pitches != "-")
            for (const std::string& pitch : split(pitches, '+'))
                score.notes.push_back(Note{instrument, at, beats * beat * gateShare,
                                           pitchOf(pitch, transpose), velocity});
        return beats * beat;
    }

    // "song at=T : A B A" plays patterns one after another; "play A at=T" plays one.
    void song(Args& args, double offset) {
        const bool single = args.positional[0] == "play";
        if (single && args.positional.size() != 2)
            throw ToolError("play takes one pattern");
        // Beats count at the recipe's tempo here, as does the pattern length below; bpm= is not a
        // key of these commands.
        double cursor = offset + time(args, "at", 0, tempo_);
        args.finish();
        const std::vector<std::string> names =
            single ? std::vector<std::string>{args.positional[1]} : words(args.body);
        // Patterns may hold song and play lines, so this calls itself through event(). The limit
        // of eight stops a pattern that plays itself.
        if (++nesting_ > 8)
            throw ToolError("patterns nest too deeply");
        for (const std::string& name : names) {
            auto found = patterns_.find(name);
            if (found == patterns_.end())
                throw ToolError("no pattern \"" + name + "\"");
            // All lines of a pattern start from the same cursor, so they sound together as
            // parallel voices.
            for (const SourceLine& line : found->second.lines) {
                try {
                    // Parsed again on each run, because reading an Args takes its keys away.
                    Args inner(line.text);
                    event(inner, cursor);
                } catch (const ToolError& e) {
                    throw ToolError(line.file.string() + ":" + std::to_string(line.number) + ": " +
                                    e.what());
                }
            }
            // Moves by the declared length whatever the lines contain: beats=4 at 120 is 2 s.
            // Notes running past that point overlap the next pattern.
            cursor += found->second.beats * 60 / tempo_;
        }
        --nesting_;
    }

    Block block_ = Block::None;
    std::string blockName_;
    // The block being read; it moves into the score or the pattern table at its end line.
    Instrument instrument_;
    Pattern pattern_;
    // Maps a name to its index in score.instruments.
    std::map<std::string, int, std::less<>> instruments_;
    std::map<std::string, Pattern, std::less<>> patterns_;
    double tempo_ = 120;
    // How many song or play lines are being expanded inside one another.
    int nesting_ = 0;
};

} // namespace

// The file is not opened here: its path serves for error messages and as the base for includes, so
// text from memory can be parsed too.
Score parseRecipe(std::string_view text, const std::filesystem::path& file) {
    Parser parser;
    parser.parseText(text, file);
    // The parser is about to go, so its score is moved out instead of copied.
    return std::move(parser.score);
}

Score readRecipe(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw ToolError(file.string() + ": cannot open the recipe");
    std::ostringstream text;
    text << in.rdbuf();
    return parseRecipe(text.str(), file);
}

} // namespace assetkit::synth
