// The analog TV channel plans of the world, as data (channels.cpp): each plan's channels in order, each with
// the name its users write, its edges and its picture carrier; the TV system of each gives its sound carriers,
// its colour subcarrier and its centre. tunelist reads a plan's meaning against them: which quantity of which
// channels a column of frequencies holds.

#ifndef CHANNELS_H
#define CHANNELS_H

#include "text.h"

// What a frequency of a channel is.
enum class Quantity : unsigned char {
    picture,       // the picture (vision) carrier, which an analog tuner tunes to
    sound,         // the first sound carrier
    second_sound,  // the second sound carrier, of stereo (A2) or NICAM, where the system has one
    colour,        // the colour subcarrier
    centre,        // the channel's centre, as digital TV names its channels
    lower_edge,
    upper_edge,
    none  // of no channel of a published plan
};
constexpr int quantity_count = static_cast<int>(Quantity::none);

// A published plan of channels: a country's or a region's broadcast channels and its cable channels.
struct ChannelPlan {
    const char *id;     // for the command line, such as ccir or us-hrc
    const char *name;   // in words, such as "CCIR" or "US cable (HRC)"
    const char *where;  // where it is, or was, in use
};
// Where a picture carrier lies: 1.25 MHz above its channel's lower edge, or below its upper edge where the system
// is inverted.
constexpr unsigned long picture_offset = 1250000;

// A TV system, of the ITU's letters: the width of its channels and the offsets of its carriers from the
// picture carrier, in hertz; 0 where it has none.
struct System {
    const char *name;
    long sound;
    long second_sound;
    long other_second_sound;
    long colour;
    bool inverted;  // the picture carrier lies at the channel's top, as in France's band I: its sound below it
};
constexpr int name_size = 8;  // the most bytes of a channel's name, and its NUL
struct Channel {
    char name[name_size];  // in UTF-8, as its users write it: E5, S21, СК 1, DS-6, A, 5A
    unsigned char plan;
    unsigned char system;
    unsigned long lower;  // the edges and the picture carrier, in hertz
    unsigned long upper;
    unsigned long picture;
};

int channel_plan_count();
const ChannelPlan &channel_plan(int plan);
int channel_count();
const Channel &channel(int index);
const System &system_of(const Channel &c);
// A quantity of a channel in hertz, or 0 where its system has none; which 1 gives the other second sound carrier,
// or the other centre, ISDB-T's, where its plan has one.
unsigned long quantity_of(const Channel &c, Quantity q, int which = 0);
const char *quantity_words(Quantity q, bool many);  // "picture carrier", "picture carriers", ...

// The channels of which a frequency is a quantity, within the tolerance of published tables: they round carriers
// such as the HRC plan's and the colour subcarriers to two decimals, and broadcasters and cable operators offset
// theirs by some kHz (10 kHz in the US, 12.5 kHz on cable).
constexpr unsigned long tolerance = 15000;
struct Match {
    unsigned short channel;
    Quantity quantity;
    unsigned char plan;  // the channel's
};
constexpr int matches_limit = 64;
int matches_of(unsigned long hz, Match *matches);

// The channel of a plan that a name names, as users write it (E5, K 05, S21, R6, СК 3, UHF 29, DS-6, Z-2, C13,
// 5A, H1), after a word for channel in any of tunelist's languages; -1 for none.
int channel_named(int plan, Text name);

#endif
