#include "SimOptions.h"

#include "SimPhysics.h"
#include "SimProgrammes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool ToDouble(const std::string &text, double &value)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ToUnsigned(const std::string &text, std::uint64_t &value)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

std::string SimUsage()
{
    std::string text = R"(Usage: zarn-sim [options]

Simulates the Zarn X-ray apparatus on a pseudo-terminal. The first line on
standard output is the path of the terminal's slave side, for example
/dev/pts/3; nothing else goes to standard output, messages go to standard
error. Open that path as the serial port, e.g.

  zarn-sim --speed 20 --auto-scan | { read port; zarn-cli monitor --port "$port"; }

The apparatus sends a status line after the other as 9600 bit/s allow
(about nine a second): the identification "Zarn" with the firmware version,
the state (0 idle, 2 driving to the start angle, 1 scanning), mode, tube
voltage and current, scan limits and step, gate time, crystal and counter
angles, counting rate, and during a scan, once per step, "|N(dt)=" with
the counts of that step's gate time. Scheduled scans wait until somebody has
had the port open for the idle time; without a listener lines are lost, as
on a real line (and in unpaced mode the simulation waits). At least one idle
line goes out between two scans, also with --idle 0, so the end of every scan
is seen.

Apparatus:
  --firmware V        firmware version in the identification, three
                      characters (default 2.0)
  --anode Mo|Cu       tube anode (default Mo: K-alpha 71.08 pm, K-beta 63.09 pm,
                      lines above 20.0 kV; Cu: 154.18 pm, 139.22 pm, above 8.98 kV)
  --crystal NaCl|LiF  crystal (2d = 564.02 pm or 402.7 pm; default NaCl)
  --absorber NAME     foil in the beam: Zr, Mo, Ag, In, Cu, Ni or none
                      (default none)
  --background R      counter background in 1/s (default 0.5)

Scans:
  --scan LIST         a scan to run; repeat the option for a list run one
                      after the other. LIST is a comma-separated list of
                      U=kV (0..35), I=mA (0..1), b1=deg, b2=deg (start and end,
                      one decimal), db=deg (step, multiple of 0.1), dt=s (gate
                      time, whole seconds), mode=LETTER (C crystal and counter
                      coupled 1:2, T crystal only, S counter only; others are
                      sent as given and scan like T), absorber=NAME|none.
                      Defaults: U=35,I=1,b1=4,b2=30,db=0.1,dt=1,mode=C
  --programme NAME    the scans of one experiment (added to the list):
PROGRAMMES
  --auto-scan         after the listed scans, run them (or the default scan)
                      again, forever
  --idle S            idle time before each scheduled scan, seconds (default 3)
  Keys on standard input: s  the SCAN key (starts the next or the last scan,
                      or ends a running one), q  quit.

Pace:
  --speed F           run F times faster than the apparatus (default 1)
  --unpaced           no pacing at all: as fast as the port takes the bytes
  --gap S             extra pause after every line, seconds (default 0)
  --seed N            seed of the counting statistics and faults (default: random)

Faults for tests:
  --garbage P         a noise line precedes a status line with probability P
  --split             write every line in pieces cut at random places
  --decimal-comma     decimal commas instead of points
  --extra-blanks      additional blanks around values and between fields

Firmware loader:
  --loader            the apparatus takes a firmware transfer: once the port
                      is switched to 1200 bit/s it acts as if REPLAY and SCAN
                      were held at RESET, runs the bootstrap and the second
                      stage (echoing what they take), answers the commands,
                      and after the closing writes runs the new firmware (its
                      identification gives the version found in it)
  --calibration HEX   the six calibration bytes of the EEPROM at 0xFE00, as
                      12 hex digits (default 0140026003A0: W0 = 0x0140,
                      W1 = 0x0260, W2 = 0x03A0, so W0 + W1 = W2)
  --image-out FILE    write the Flash and EEPROM content as S-records there
                      after a transfer
  --dump-out FILE     write the Flash and EEPROM content as S-records there
                      when the simulator ends, also after a transfer that
                      stopped half-way (the calibration alone without one)
  --loader-fault KIND[:N]  flash: the N-th Flash reply is wrong; eeprom: the
                      N-th EEPROM byte programmed reads back differently;
                      silence: no reply from the N-th on; stray: the last
                      byte of the N-th reply is sent twice (N default 1)

Other:
  --exit-on-eof       end when standard input closes (by default it keeps
                      running, so that it can be piped)
  --help              this text

It ends cleanly on SIGINT and SIGTERM, and when its standard output is a
pipe whose reader has gone (the end of the pipeline above).
)";
    std::string programmes;
    for (const TSimProgramme &p : SimProgrammes()) {
        std::string name = "                        " + p.Name;
        name.resize(std::max<std::size_t>(name.size() + 1, 38), ' ');
        programmes += name + p.Description + "\n";
    }
    programmes.pop_back();
    text.replace(text.find("PROGRAMMES"), 10, programmes);
    return text;
}

std::span<const TSimOption> SimOptionTable()
{
    static const TSimOption table[] = {
        {"--help", false},
        {"-h", false},
        {"--firmware", true},
        {"--anode", true},
        {"--crystal", true},
        {"--absorber", true},
        {"--background", true},
        {"--scan", true},
        {"--programme", true},
        {"--program", true},
        {"--auto-scan", false},
        {"--idle", true},
        {"--speed", true},
        {"--unpaced", false},
        {"--gap", true},
        {"--seed", true},
        {"--garbage", true},
        {"--split", false},
        {"--decimal-comma", false},
        {"--extra-blanks", false},
        {"--loader", false},
        {"--calibration", true},
        {"--image-out", true},
        {"--dump-out", true},
        {"--loader-fault", true},
        {"--exit-on-eof", false},
    };
    return table;
}

namespace {

template<typename T>
std::string Names(const std::vector<T> &list)
{
    std::string names;
    for (const T &item : list)
        names += (names.empty() ? "" : " ") + item.Name;
    return names;
}

} // namespace

std::string SimBashCompletion()
{
    std::string options, withValue;
    for (const TSimOption &option : SimOptionTable()) {
        if (std::string(option.Name) == "-h")
            continue;
        options += (options.empty() ? "" : " ") + std::string(option.Name);
        if (option.TakesValue)
            withValue += (withValue.empty() ? "" : " ") + std::string(option.Name);
    }
    // Values with no word of their own (numbers, --scan lists, file names)
    // fall back on bash's file name completion (-o default).
    return "# bash completion for zarn-sim, made by \"zarn-sim --completion bash\"\n"
           "_zarn_sim()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n"
           "        --anode) COMPREPLY=($(compgen -W '"
           + Names(Anodes())
           + "' -- \"$cur\")); return ;;\n"
             "        --crystal) COMPREPLY=($(compgen -W '"
           + Names(Crystals())
           + "' -- \"$cur\")); return ;;\n"
             "        --absorber) COMPREPLY=($(compgen -W '"
           + Names(Absorbers())
           + " none' -- \"$cur\")); return ;;\n"
             "        --programme|--program) COMPREPLY=($(compgen -W '"
           + Names(SimProgrammes())
           + "' -- \"$cur\")); return ;;\n"
             "    esac\n"
             "    [[ ' "
           + withValue
           + " ' == *\" $prev \"* ]] && return\n"
             "    COMPREPLY=($(compgen -W '"
           + options
           + "' -- \"$cur\"))\n"
             "}\n"
             "complete -o default -F _zarn_sim zarn-sim\n";
}

std::string ParseSimOptions(const std::vector<std::string> &args, TSimOptions &options)
{
    TSimOptions o = options;
    TApparatusConfig &a = o.Apparatus;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string name = args[k];
        std::string value;
        bool hasValue = false;
        const auto eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        const std::span<const TSimOption> table = SimOptionTable();
        if (std::none_of(table.begin(), table.end(), [&](const TSimOption &option) { return name == option.Name; }))
            return "unknown option " + args[k];
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (k + 1 >= args.size())
                return false;
            value = args[++k];
            return true;
        };
        auto number = [&](double &target) -> std::string {
            if (!takeValue())
                return name + " needs a value";
            if (!ToDouble(value, target))
                return name + ": not a number: " + value;
            return {};
        };
        auto text = [&](std::string &target) -> std::string {
            if (!takeValue())
                return name + " needs a value";
            target = value;
            return {};
        };
        std::string error;
        if (name == "--help" || name == "-h") {
            o.Help = true;
        } else if (name == "--firmware") {
            error = text(a.Firmware);
        } else if (name == "--anode") {
            error = text(a.Anode);
        } else if (name == "--crystal") {
            error = text(a.Crystal);
        } else if (name == "--absorber") {
            error = text(a.Absorber);
            if (a.Absorber == "none")
                a.Absorber.clear();
        } else if (name == "--background") {
            error = number(a.Background);
        } else if (name == "--scan") {
            if (!takeValue())
                return name + " needs a value";
            TScanSettings scan;
            error = ParseScanSettings(value, scan);
            if (!error.empty())
                error = "--scan " + value + ": " + error;
            else
                a.Scans.push_back(scan);
        } else if (name == "--programme" || name == "--program") {
            if (!takeValue())
                return name + " needs a value";
            const std::optional<TSimProgramme> programme = FindSimProgramme(value);
            if (!programme)
                return "unknown programme " + value + " (" + SimProgrammeList() + ")";
            a.Scans.insert(a.Scans.end(), programme->Scans.begin(), programme->Scans.end());
            if (programme->Repeat)
                a.AutoScan = true;
        } else if (name == "--auto-scan") {
            a.AutoScan = true;
        } else if (name == "--idle") {
            error = number(a.IdleSeconds);
        } else if (name == "--speed") {
            error = number(o.Speed);
            if (error.empty() && !(o.Speed > 0 && o.Speed <= 1e6))
                error = "--speed must be a factor above 0";
        } else if (name == "--unpaced") {
            o.Unpaced = true;
        } else if (name == "--gap") {
            error = number(a.LineGap);
        } else if (name == "--seed") {
            if (!takeValue())
                return name + " needs a value";
            if (!ToUnsigned(value, a.Seed) || a.Seed == 0)
                return "--seed needs a whole number from 1 on";
        } else if (name == "--garbage") {
            error = number(a.Faults.Garbage);
        } else if (name == "--split") {
            a.Faults.Split = true;
        } else if (name == "--decimal-comma") {
            a.Faults.DecimalComma = true;
        } else if (name == "--extra-blanks") {
            a.Faults.ExtraBlanks = true;
        } else if (ParseLoaderOption(
                       name,
                       [&](std::string &v) {
                           const bool ok = takeValue();
                           v = value;
                           return ok;
                       },
                       o, error)) {
        } else if (name == "--exit-on-eof") {
            o.ExitOnEof = true;
        } else {
            return "unknown option " + args[k];
        }
        if (!error.empty())
            return error;
    }
    if (!o.Help) {
        const std::string error = CheckConfig(a);
        if (!error.empty())
            return error;
    }
    options = o;
    return {};
}
