// The analog TV channel plans of the world, as data. Each plan is its channels in order, written as runs of
// channels that lie a step apart; a channel's picture carrier lies 1.25 MHz above its lower edge (below its
// upper edge where the system is inverted), and its TV system gives its sound carriers and colour subcarrier.
// Each plan names the published tables that its channels come from. The tables that tunelist searches, every
// quantity of every channel by its frequency, are made by the compiler.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "channels.h"

namespace {

constexpr unsigned long khz = 1000;
constexpr unsigned long isdb_t_offset = 142857;  // a seventh of a MHz, in hertz

// The ITU's TV systems, from Recommendation ITU-R BT.1700/BT.470 as Wikipedia's "Broadcast television systems"
// tabulates them: the sound carrier's distance from the picture carrier, the second sound carrier's (German
// stereo, A2, at 5.7421875 MHz, and NICAM at 5.85 or 6.552 MHz), and the colour subcarrier (PAL 4.43361875 MHz,
// NTSC 3.579545 MHz; SECAM has none of one frequency).
enum SystemIndex : unsigned char { bg, i, dk_pal, dk_secam, l, l_inverted, m };
constexpr System systems[] = {
    {"B/G", 5500000, 5742188, 5850000, 4433619, false},
    {"I", 6000000, 6552000, 0, 4433619, false},
    {"D/K", 6500000, 5850000, 0, 4433619, false},
    {"D/K", 6500000, 5850000, 0, 0, false},  // SECAM, as in Russia; its NICAM after the Russian rules
    {"L", 6500000, 5850000, 0, 0, false},
    {"L", -6500000, 0, 0, 0, true},  // France's band I, its sound below its picture
    {"M", 4500000, 0, 0, 3579545, false},
};

enum PlanIndex : unsigned char {
    ccir,
    italy,
    uk,
    france,
    oirt,
    china,
    us,
    us_cable,
    us_irc,
    us_hrc,
    japan,
    australia,
    new_zealand,
    south_africa
};
constexpr ChannelPlan plans[] = {
    {"ccir", "CCIR", "Western Europe and Israel, and the CCIR cable channels"},
    {"italy", "Italian", "Italy"},
    {"uk", "UK and Irish", "the UK and Ireland"},
    {"france", "French", "France"},
    {"oirt", "OIRT", "Russia and Eastern Europe, and the Russian cable channels"},
    {"china", "Chinese", "China, and its cable channels"},
    {"us", "US broadcast", "the Americas, South Korea, Taiwan and the Philippines"},
    {"us-cable", "US cable", "cable in the Americas and South Korea, its standard (STD) carriers"},
    {"us-irc", "US cable IRC", "cable in the Americas, its incrementally related carriers (IRC)"},
    {"us-hrc", "US cable HRC", "cable in the Americas, its harmonically related carriers (HRC)"},
    {"japan", "Japanese", "Japan, and its cable channels"},
    {"australia", "Australian", "Australia"},
    {"new-zealand", "New Zealand", "New Zealand"},
    {"south-africa", "South African", "South Africa"},
};

// Channels a step apart: their plan and system, their names (a prefix and the number, or the prefix alone where
// first is below 0), the first one's lower edge, the step and the width, in hertz. Runs are read only while
// compiling, to make the channel table, so their fields stand in the order they are written, padding or not.
struct Run {  // NOLINT(clang-analyzer-optin.performance.Padding)
    PlanIndex plan;
    SystemIndex system;
    const char *prefix;
    int first;
    int count;
    unsigned long lower;
    unsigned long step;
    unsigned long width;
};
constexpr unsigned long mhz(unsigned long whole, unsigned long thousandths = 0)
{
    return whole * hz_per_mhz + thousandths * khz;
}
constexpr unsigned long seven = mhz(7);
constexpr unsigned long eight = mhz(8);
constexpr unsigned long six = mhz(6);
// HRC cable carriers are the harmonics of 6.0003 MHz.
constexpr unsigned long hrc_step = 6000300;
constexpr unsigned long hrc(int harmonic)
{
    return hrc_step * static_cast<unsigned long>(harmonic) - picture_offset;
}

constexpr Run runs[] = {
    // CCIR, B and G: Wikipedia, "European cable television frequencies" (band I with X, Y, Z, Z+1 and Z+2, the
    // midband S1 to S10, the superband S11 to S20, the hyperband S21 to S41); Triax's channel and frequency
    // tables (C2 to C12 and S2 to S41, the hyperband with its centres, such as S21 303.25 and 306 MHz);
    // dvbshop.eu, "1. až 3. TV pásmo (VHF)" (E2 to E12, picture and sound). UHF, bands IV and V: ukwtv.de's
    // table of channels 21 to 69 (471.25 MHz and every 8 MHz on). Israel's broadcast channels follow it; its
    // cable operators used these channels and channels of their own between them.
    {ccir, bg, "E", 2, 3, mhz(47), seven, seven},
    {ccir, bg, "X", -1, 1, mhz(68), seven, seven},
    {ccir, bg, "Y", -1, 1, mhz(75), seven, seven},
    {ccir, bg, "Z", -1, 1, mhz(82), seven, seven},
    {ccir, bg, "Z+1", -1, 1, mhz(89), seven, seven},
    {ccir, bg, "Z+2", -1, 1, mhz(96), seven, seven},
    {ccir, bg, "S", 1, 10, mhz(104), seven, seven},
    {ccir, bg, "E", 5, 8, mhz(174), seven, seven},
    {ccir, bg, "S", 11, 10, mhz(230), seven, seven},
    {ccir, bg, "S", 21, 21, mhz(302), eight, eight},
    {ccir, bg, "E", 21, 49, mhz(470), eight, eight},
    // Italy, B and G: Wikipedia, "Television channel frequencies", Italy (its own VHF channels A to H2).
    {italy, bg, "A", -1, 1, mhz(52, 500), seven, seven},
    {italy, bg, "B", -1, 1, mhz(61), seven, seven},
    {italy, bg, "C", -1, 1, mhz(81), seven, seven},
    {italy, bg, "D", -1, 1, mhz(174), seven, seven},
    {italy, bg, "E", -1, 1, mhz(182, 500), seven, seven},
    {italy, bg, "F", -1, 1, mhz(191), seven, seven},
    {italy, bg, "G", -1, 1, mhz(200), seven, seven},
    {italy, bg, "H", -1, 1, mhz(209), seven, seven},
    {italy, bg, "H1", -1, 1, mhz(216), seven, seven},
    {italy, bg, "H2", -1, 1, mhz(223), seven, seven},
    {italy, bg, "", 21, 49, mhz(470), eight, eight},
    // The UK and Ireland, I: Wikipedia, "Television channel frequencies", Ireland (its VHF channels A to J) and
    // the UK (UHF); fmtvdx.eu's Irish transmitters (Maghera on channel B, 53.7578 MHz).
    {uk, i, "A", -1, 1, mhz(44, 500), eight, eight},
    {uk, i, "B", -1, 1, mhz(52, 500), eight, eight},
    {uk, i, "C", -1, 1, mhz(60, 500), eight, eight},
    {uk, i, "D", -1, 1, mhz(174), eight, eight},
    {uk, i, "E", -1, 1, mhz(182), eight, eight},
    {uk, i, "F", -1, 1, mhz(190), eight, eight},
    {uk, i, "G", -1, 1, mhz(198), eight, eight},
    {uk, i, "H", -1, 1, mhz(206), eight, eight},
    {uk, i, "J", -1, 1, mhz(214), eight, eight},
    {uk, i, "", 21, 49, mhz(470), eight, eight},
    // France, L: the Arrêté du 14 mars 1986 fixant les normes des canaux utilisés pour la télévision en France
    // métropolitaine, article 1 (band I: channels 2, 3 and 4, pictures 55.75, 60.50 and 63.75 MHz; band III:
    // channels 5 to 10, 8 MHz wide, the picture of 5 at 176 MHz and its sound at 182.5 MHz; UHF); techno-science.net
    // (channel 5 from 174.75 to 182.75 MHz).
    {france, l_inverted, "", 2, 1, mhz(49), eight, eight},
    {france, l_inverted, "", 3, 1, mhz(53, 750), eight, eight},
    {france, l_inverted, "", 4, 1, mhz(57), eight, eight},
    {france, l, "", 5, 6, mhz(174, 750), eight, eight},
    {france, l, "", 21, 49, mhz(470), eight, eight},
    // OIRT, D and K, SECAM: ivtechno.ru, "Сетка частот телевизионных каналов" (channels 1 to 12, the cable
    // channels СК 1 to СК 8 and СК 11 on, with their edges, picture and sound); garant.ru, the rules of NICAM 728
    // (its carriers); dvbshop.eu (R1 to R12); Planar's IT-088 manual (S11 to S24, 230 to 342 MHz).
    {oirt, dk_secam, "R", 1, 1, mhz(48, 500), eight, eight},
    {oirt, dk_secam, "R", 2, 1, mhz(58), eight, eight},
    {oirt, dk_secam, "R", 3, 3, mhz(76), eight, eight},
    {oirt, dk_secam, "СК ", 1, 8, mhz(110), eight, eight},
    {oirt, dk_secam, "R", 6, 7, mhz(174), eight, eight},
    {oirt, dk_secam, "СК ", 11, 30, mhz(230), eight, eight},
    {oirt, dk_secam, "", 21, 49, mhz(470), eight, eight},
    // China, D and K, PAL: newton.com.tw, "中國有線電視頻道劃分表" (DS1 to DS68 and the cable channels Z01 to Z43);
    // jinchutou.com, "中国电视频道频率划分表" (DS-1 48.5 to 56.5 MHz, Z-1 111 to 119 MHz, each with its edges).
    {china, dk_pal, "DS-", 1, 3, mhz(48, 500), eight, eight},
    {china, dk_pal, "DS-", 4, 2, mhz(76), eight, eight},
    {china, dk_pal, "Z-", 1, 7, mhz(111), eight, eight},
    {china, dk_pal, "DS-", 6, 7, mhz(167), eight, eight},
    {china, dk_pal, "Z-", 8, 30, mhz(223), eight, eight},
    {china, dk_pal, "DS-", 13, 12, mhz(470), eight, eight},
    {china, dk_pal, "Z-", 39, 5, mhz(566), eight, eight},
    {china, dk_pal, "DS-", 25, 44, mhz(606), eight, eight},
    // Japan, M: wikimili's copy of Wikipedia's "Asian television frequencies" (VHF 1 to 12); paperzz's table of
    // UHF 13 to 62 (with their edges and centres); wdic.org, "CATV" (C13 to C22 and C23 on); ARIB STD-B21
    // (the centres of C13 to C63, C21 and C22 2 MHz apart).
    {japan, m, "", 1, 3, mhz(90), six, six},
    {japan, m, "", 4, 4, mhz(170), six, six},
    {japan, m, "", 8, 5, mhz(192), six, six},
    {japan, m, "", 13, 50, mhz(470), six, six},
    {japan, m, "C", 13, 9, mhz(108), six, six},
    {japan, m, "C", 22, 1, mhz(164), six, six},
    {japan, m, "C", 23, 41, mhz(222), six, six},
    // Australia, B: Wikipedia, "Australasian television frequencies" (VHF 0 to 12, with 5A and 9A, since 2001);
    // ACMA's "Radio and Television Broadcasting Stations" (channel 6 at 177.5 MHz, its centre). UHF 28 to 69,
    // 7 MHz wide.
    {australia, bg, "", 0, 1, mhz(45), seven, seven},
    {australia, bg, "", 1, 2, mhz(56), seven, seven},
    {australia, bg, "", 3, 1, mhz(85), seven, seven},
    {australia, bg, "", 4, 2, mhz(94), seven, seven},
    {australia, bg, "5A", -1, 1, mhz(137), seven, seven},
    {australia, bg, "", 6, 4, mhz(174), seven, seven},
    {australia, bg, "9A", -1, 1, mhz(202), seven, seven},
    {australia, bg, "", 10, 3, mhz(209), seven, seven},
    {australia, bg, "", 28, 42, mhz(526), seven, seven},
    // New Zealand, B and G: Wikipedia, "Australasian television frequencies" (VHF 1 to 11); UHF as in Europe.
    {new_zealand, bg, "", 1, 1, mhz(44), seven, seven},
    {new_zealand, bg, "", 2, 2, mhz(54), seven, seven},
    {new_zealand, bg, "", 4, 8, mhz(174), seven, seven},
    {new_zealand, bg, "", 21, 49, mhz(470), eight, eight},
    // South Africa, I: Wikipedia, "Television channel frequencies", South Africa (VHF 4 to 11, and 13 at
    // 247.43 MHz); UHF 21 to 68.
    {south_africa, i, "", 4, 8, mhz(174), eight, eight},
    {south_africa, i, "", 13, 1, mhz(246, 180), eight, eight},
    {south_africa, i, "", 21, 48, mhz(470), eight, eight},
    // The Americas, M and N: Wikipedia, "Television channel frequencies" (channels 2 to 13 with their lower edges,
    // video and audio carriers and upper edges; UHF 14 on, to 83 before 1983); the FCC column of Contemporary
    // Research's ICE-HE manual.
    {us, m, "", 2, 3, mhz(54), six, six},
    {us, m, "", 5, 2, mhz(76), six, six},
    {us, m, "", 7, 7, mhz(174), six, six},
    {us, m, "", 14, 70, mhz(470), six, six},
    // US cable, from the same manual's CATV/IRC and HRC columns (HRC 54.0027 MHz for 2, 72.0036 for 1), a Korean
    // operator's chart of standard and HRC channels (baek-doo.com: low edge, video and sound of each), and
    // Wikipedia's "North American cable television frequencies"; each in the order of its frequencies.
    {us_cable, m, "", 2, 3, mhz(54), six, six},
    {us_cable, m, "", 5, 2, mhz(76), six, six},
    {us_cable, m, "", 95, 5, mhz(90), six, six},
    {us_cable, m, "", 14, 9, mhz(120), six, six},
    {us_cable, m, "", 7, 7, mhz(174), six, six},
    {us_cable, m, "", 23, 72, mhz(216), six, six},
    {us_cable, m, "", 100, 59, mhz(648), six, six},
    {us_irc, m, "", 2, 3, mhz(54), six, six},
    {us_irc, m, "", 1, 1, mhz(72), six, six},
    {us_irc, m, "", 5, 2, mhz(78), six, six},
    {us_irc, m, "", 95, 5, mhz(90), six, six},
    {us_irc, m, "", 14, 9, mhz(120), six, six},
    {us_irc, m, "", 7, 7, mhz(174), six, six},
    {us_irc, m, "", 23, 72, mhz(216), six, six},
    {us_irc, m, "", 100, 59, mhz(648), six, six},
    {us_hrc, m, "", 2, 3, hrc(9), hrc_step, six},
    {us_hrc, m, "", 1, 1, hrc(12), hrc_step, six},
    {us_hrc, m, "", 5, 2, hrc(13), hrc_step, six},
    {us_hrc, m, "", 95, 5, hrc(15), hrc_step, six},
    {us_hrc, m, "", 14, 9, hrc(20), hrc_step, six},
    {us_hrc, m, "", 7, 7, hrc(29), hrc_step, six},
    {us_hrc, m, "", 23, 72, hrc(36), hrc_step, six},
    {us_hrc, m, "", 100, 59, hrc(108), hrc_step, six},
};

constexpr int count_channels()
{
    int n = 0;
    for (const Run &r : runs)
        n += r.count;  // cppcheck-suppress useStlAlgorithm ; std::accumulate is no constexpr before C++20
    return n;
}
constexpr int total_channels = count_channels();

constexpr Channel make_channel(const Run &r, int k)
{
    Channel c{};
    int n = 0;
    for (const char *p = r.prefix; *p != '\0'; ++p)
        c.name[n++] = *p;
    if (r.first >= 0) {
        const int number = r.first + k;
        constexpr int base = static_cast<int>(decimal_base);
        for (int place = base * base; place > 1; place /= base)
            if (number >= place)
                c.name[n++] = static_cast<char>('0' + number / place % base);
        c.name[n++] = static_cast<char>('0' + number % base);
    }
    c.plan = r.plan;
    c.system = r.system;
    c.lower = r.lower + r.step * static_cast<unsigned long>(k);
    c.upper = c.lower + r.width;
    c.picture = systems[r.system].inverted ? c.upper - picture_offset : c.lower + picture_offset;
    return c;
}

struct ChannelTable {
    Channel channels[total_channels];
};
constexpr ChannelTable make_channels()
{
    ChannelTable t{};
    int n = 0;
    for (const Run &r : runs)
        for (int k = 0; k < r.count; ++k)
            t.channels[n++] = make_channel(r, k);
    return t;
}
constexpr ChannelTable channel_table = make_channels();

constexpr unsigned long quantity_hz(const Channel &c, Quantity q, int which)
{
    const System &s = systems[c.system];
    const auto offset = [&](long by) {
        return by == 0 ? 0 : static_cast<unsigned long>(static_cast<long>(c.picture) + by);
    };
    switch (q) {
    case Quantity::picture:
        return c.picture;
    case Quantity::sound:
        return offset(s.sound);
    case Quantity::second_sound:
        return offset(which == 0 ? s.second_sound : s.other_second_sound);
    case Quantity::colour:
        return offset(s.colour);
    case Quantity::centre:
        // The other centre: ISDB-T's, a seventh of a MHz above the middle of the 6 MHz channels of Japan and of
        // the Americas that took it, after ARIB STD-B21's tables 10-2 to 10-4 ("93 + 1/7 MHz" for channel 1)
        // and the Linux DVB API's note on DTV_FREQUENCY (474,143 kHz).
        if (which == 1)
            return c.plan == japan || c.plan == us ? (c.lower + c.upper) / 2 + isdb_t_offset : 0;
        return (c.lower + c.upper) / 2;
    case Quantity::lower_edge:
        return c.lower;
    case Quantity::upper_edge:
        return c.upper;
    case Quantity::none:
        break;
    }
    return 0;
}

// Every quantity of every channel, by its frequency: the entries of each sixteenth of a MHz together, so that a
// frequency's are found among the few of its sixteenth and the next.
struct Entry {
    std::uint32_t hz;
    unsigned short channel;
    Quantity quantity;
    unsigned char plan;
};
constexpr unsigned long bucket_hz = hz_per_mhz / 16;
constexpr int buckets = 1003 * 16 + 1;  // 0 to 1003 MHz: every channel lies below 1003 MHz
template <typename Visit> constexpr void each_quantity(const Visit &visit)
{
    for (int c = 0; c < total_channels; ++c)
        for (int q = 0; q < quantity_count; ++q)
            for (int which = 0;
                 which <
                 (q == static_cast<int>(Quantity::second_sound) || q == static_cast<int>(Quantity::centre) ? 2 : 1);
                 ++which)
                if (const unsigned long hz = quantity_hz(channel_table.channels[c], static_cast<Quantity>(q), which))
                    visit(Entry{static_cast<std::uint32_t>(hz), static_cast<unsigned short>(c),
                                static_cast<Quantity>(q), channel_table.channels[c].plan});
}
constexpr int count_entries()
{
    int n = 0;
    each_quantity([&n](const Entry &) { ++n; });
    return n;
}
constexpr int total_entries = count_entries();

struct EntryTable {
    Entry entries[total_entries];
    unsigned short first[buckets + 1];  // each bucket's first entry
};
constexpr EntryTable make_entries()
{
    EntryTable t{};
    int counts[buckets] = {};
    each_quantity([&counts](const Entry &e) { ++counts[e.hz / bucket_hz]; });
    int at = 0;
    for (int b = 0; b < buckets; ++b) {
        t.first[b] = static_cast<unsigned short>(at);
        at += counts[b];
    }
    t.first[buckets] = static_cast<unsigned short>(at);
    int next[buckets] = {};
    for (int b = 0; b < buckets; ++b)
        next[b] = t.first[b];
    each_quantity([&](const Entry &e) { t.entries[next[e.hz / bucket_hz]++] = e; });
    return t;
}
constexpr EntryTable entry_table = make_entries();
static_assert(total_entries <= std::numeric_limits<unsigned short>::max(), "an entry's place fits its index");

// The words for channel that a name may follow, in lower case, in UTF-8.
constexpr const char *channel_words[] = {"channel",
                                         "chan",
                                         "ch",
                                         "kanal",
                                         "kanaal",
                                         "canal",
                                         "canale",
                                         "\xD0\xBA\xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB",  // канал
                                         "\xD7\xA2\xD7\xA8\xD7\x95\xD7\xA5"};         // ערוץ
// Other prefixes that users write for a plan's channels: in lower case, in UTF-8, each with the prefix of the
// plan's names that it stands for, and the channels that it names.
struct Alias {
    PlanIndex plan;
    const char *written;
    const char *meant;
    int lowest;
    int highest;
};
constexpr Alias aliases[] = {
    {ccir, "k", "e", 2, 69},  // German: K05, K21
    {ccir, "uhf", "e", 21, 69},
    {italy, "uhf", "", 21, 69},
    {uk, "uhf", "", 21, 69},
    {france, "uhf", "", 21, 69},
    {france, "l", "", 2, 10},
    {oirt, "\xD1\x82\xD0\xB2\xD0\xBA", "r", 1, 12},  // твк: ТВК 5
    {oirt, "\xD1\x82\xD0\xB2\xD0\xBA", "", 21, 69},
    {oirt, "uhf", "", 21, 69},
    {oirt, "sk", "\xD1\x81\xD0\xBA", 1, 40},  // СК written in Latin letters
    {oirt, "ck", "\xD1\x81\xD0\xBA", 1, 40},
    {japan, "uhf", "", 13, 62},
    {australia, "uhf", "", 28, 69},
    {new_zealand, "uhf", "", 21, 69},
    {south_africa, "uhf", "", 21, 68},
    {us, "uhf", "", 14, 83},
};

// A name as tunelist compares names: its letters in lower case and its digits, without blanks, hyphens or points,
// and a number's leading zeros; false where it does not fit.
constexpr int key_size = 24;
bool name_key(Text t, char (&key)[key_size])
{
    int n = 0;
    bool digits = false;  // the key ends in a digit of a number
    for (const char *p = t.begin; p < t.end;) {
        const Char c = char_at(p, t.end, t.utf8);
        p += c.size;
        if (c.code == ' ' || c.code == '-' || c.code == '.' || c.code == '_' || blank_at(p - c.size, t.end, t.utf8) > 0)
            continue;
        if (c.code == '0' && !digits && p < t.end && is_digit(*p))
            continue;  // a leading zero
        digits = c.code >= '0' && c.code <= '9';
        char bytes[4] = {};
        const int size = utf8_of(lower(c.code), bytes);
        if (n + size >= key_size)
            return false;
        for (int b = 0; b < size; ++b)
            key[n++] = bytes[b];
    }
    key[n] = '\0';
    return n > 0;
}

// The number at the end of a key, and where it starts; -1 for none.
int number_of(const char *key, const char *&start)
{
    const char *end = key + std::strlen(key);
    start = end;
    while (start > key && is_digit(start[-1]))
        --start;
    if (start == end || end - start > 3)
        return -1;
    int number = 0;
    for (const char *p = start; p < end; ++p)
        number = number * static_cast<int>(decimal_base) + (*p - '0');
    return number;
}

}  // namespace

int channel_plan_count()
{
    return static_cast<int>(std::size(plans));
}

const ChannelPlan &channel_plan(int plan)
{
    return plans[plan];
}

int channel_count()
{
    return total_channels;
}

const Channel &channel(int index)
{
    return channel_table.channels[index];
}

const System &system_of(const Channel &c)
{
    return systems[c.system];
}

unsigned long quantity_of(const Channel &c, Quantity q, int which)
{
    return quantity_hz(c, q, which);
}

const char *quantity_words(Quantity q, bool many)
{
    constexpr const char *words[][2] = {
        {"picture carrier", "picture carriers"},
        {"sound carrier", "sound carriers"},
        {"second sound carrier", "second sound carriers"},
        {"colour subcarrier", "colour subcarriers"},
        {"centre", "centres"},
        {"lower edge", "lower edges"},
        {"upper edge", "upper edges"},
        {"frequency of no published plan", "frequencies of no published plan"},
    };
    return words[static_cast<int>(q)][many ? 1 : 0];
}

int matches_of(unsigned long hz, Match *matches)
{
    // The entries of the buckets from the lowest frequency that matches to the highest, which stand together.
    const unsigned long low = hz > tolerance ? hz - tolerance : 0;
    const unsigned long high = hz + tolerance;
    const int end = entry_table.first[std::min<unsigned long>(high / bucket_hz, buckets - 1) + 1];
    int count = 0;
    for (int e = entry_table.first[std::min<unsigned long>(low / bucket_hz, buckets - 1)]; e < end; ++e) {
        const Entry &entry = entry_table.entries[e];
        if (entry.hz >= low && entry.hz <= high && count < matches_limit)
            matches[count++] = {entry.channel, entry.quantity, entry.plan};
    }
    return count;
}

int channel_named(int plan, Text name)
{
    name = trim(name);
    // A word for channel first, such as Kanal or ערוץ, is left out.
    for (const char *word : channel_words) {
        const char *p = name.begin;
        const char *w = word;
        while (*w != '\0' && p < name.end) {
            const Char got = char_at(p, name.end, name.utf8);
            const Char wanted = char_at(w, w + std::strlen(w), true);
            if (lower(got.code) != wanted.code)
                break;
            p += got.size;
            w += wanted.size;
        }
        if (*w == '\0' && p < name.end && (blank_at(p, name.end, name.utf8) > 0 || *p == '.')) {
            name.begin = skip_blanks(p + (*p == '.' ? 1 : 0), name.end, name.utf8);
            break;
        }
    }
    char key[key_size];
    if (!name_key(name, key))
        return -1;
    const char *digits = nullptr;
    const int number = number_of(key, digits);
    const auto prefix_is = [&](const char *prefix) {
        return static_cast<std::size_t>(digits - key) == std::strlen(prefix) &&
               std::strncmp(key, prefix, static_cast<std::size_t>(digits - key)) == 0;
    };
    if (digits == key)
        return -1;  // a bare number names no plan's channel: it is a cable's own numbering
    // The name as the plan writes it, or another prefix that stands for the plan's.
    char wanted[key_size];
    std::memcpy(wanted, key, sizeof wanted);
    for (const Alias &a : aliases) {
        if (a.plan == plan && number >= a.lowest && number <= a.highest && prefix_is(a.written)) {
            std::snprintf(wanted, sizeof wanted, "%s%d", a.meant, number);
            break;
        }
    }
    for (int c = 0; c < total_channels; ++c) {
        const Channel &ch = channel_table.channels[c];
        char own[key_size];
        if (ch.plan == plan && name_key({ch.name, ch.name + std::strlen(ch.name), true}, own) &&
            std::strcmp(own, wanted) == 0)
            return c;
    }
    return -1;
}
