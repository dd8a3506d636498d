// Log and trace framework: channels, level masks and the stdout and file sinks.
#include "devlink/log/log.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace devlink {

// The interface names that query compares with strcmp. Each log object answers to its own name and
// to the common object name, and the text is compared, not the pointer.
const char* const PMC_IID_LOG_OBJECT = "5b1c2e40-8d7a-4f2b-9e31-0a6c4d2f1e01";
const char* const PMC_IID_LOG_SINK = "5b1c2e40-8d7a-4f2b-9e31-0a6c4d2f1e02";
const char* const PMC_IID_LOG_CHANNEL = "5b1c2e40-8d7a-4f2b-9e31-0a6c4d2f1e03";
const char* const PMC_IID_LOG_REGISTRY = "5b1c2e40-8d7a-4f2b-9e31-0a6c4d2f1e04";

namespace {

// query_interface of the log objects: their own interface or the common one.
long query(void* self, const char* iid, const char* own, void** out) {
    // *out is cleared before any check, so a caller sees null on every failure, an unknown iid
    // included.
    if (out) *out = nullptr;
    if (!iid || !out) return PMC_E_INVALID;
    // Example: a Channel asked for PMC_IID_LOG_SINK answers PMC_E_NOINTERFACE with *out null;
    // asked for PMC_IID_LOG_OBJECT or PMC_IID_LOG_CHANNEL it answers itself.
    if (std::strcmp(iid, own) == 0 || std::strcmp(iid, PMC_IID_LOG_OBJECT) == 0) {
        *out = self;
        return PMC_OK;
    }
    return PMC_E_NOINTERFACE;
}

// Writes each line to standard output.
class StdoutSink final : public IPmcLogSink {
public:
    explicit StdoutSink(const char* name) : name_(name) {}
    long query_interface(const char* iid, void** out) override { return query(this, iid, PMC_IID_LOG_SINK, out); }
    void release() override { delete this; }
    const char* get_name() const override { return name_.c_str(); }
    long write(const char* line) override {
        std::printf("%s\n", line);
        // Flushing after each line makes it appear at once even when standard output is buffered.
        std::fflush(stdout);
        return 0;
    }
private:
    std::string name_;
};

// Drops every line: a channel with nowhere to write.
class NullSink final : public IPmcLogSink {
public:
    explicit NullSink(const char* name) : name_(name) {}
    long query_interface(const char* iid, void** out) override { return query(this, iid, PMC_IID_LOG_SINK, out); }
    void release() override { delete this; }
    const char* get_name() const override { return name_; }
    long write(const char*) override { return 0; }
private:
    // Only the pointer is kept, so the name given must live as long as the sink.
    const char* name_;
};

}  // namespace

// Appends lines to a file, which starts again when it passes its largest size.
class FileSink final : public IPmcLogSink {
public:
    explicit FileSink(const char* path) : path_(path) {}
    ~FileSink() override {
        if (file_) std::fclose(file_);
    }
    long query_interface(const char* iid, void** out) override { return query(this, iid, PMC_IID_LOG_SINK, out); }
    void release() override { delete this; }
    const char* get_name() const override { return "file"; }
    long write(const char* line) override {
        // Each line is charged its length plus two bytes. A line whose charge alone exceeds max_
        // is refused with PMC_E_NOELEMENT and never written, so it cannot force a rotation on
        // every write.
        unsigned long add = std::strlen(line) + 2;
        if (add > max_) return PMC_E_NOELEMENT;
        if (!file_) {
            file_ = std::fopen(path_.c_str(), "a");
            if (!file_) return PMC_E_NOLIBRARY;
            // The position reported at open seeds written_, so bytes already in the file count
            // toward the limit; a negative position counts as 0.
            long pos = std::ftell(file_);
            written_ = pos > 0 ? static_cast<unsigned long>(pos) : 0;
        }
        // Example: max_ 100, written_ 95 and a 4-character line (charge 6) gives 101 > 100, so the
        // old .bak is removed, the file becomes path.bak and a new empty file is started, leaving
        // at most these two files.
        if (written_ + add > max_) {
            std::fclose(file_);
            file_ = nullptr;
            std::string bak = path_ + ".bak";
            std::remove(bak.c_str());
            std::rename(path_.c_str(), bak.c_str());
            file_ = std::fopen(path_.c_str(), "wt");
            if (!file_) return PMC_E_NOLIBRARY;
            written_ = 0;
        }
        std::fprintf(file_, "%s\n", line);
        std::fflush(file_);
        written_ += add;
        return 0;
    }
    // Public so pmc_log_file_sink_set_max can change it; the default is 4 MiB, and a new value is
    // checked from the next write on.
    unsigned long max_ = 4ul * 1024 * 1024;
private:
    std::string path_;
    FILE* file_ = nullptr;
    unsigned long written_ = 0;
};

namespace {

// A named channel: lines of the levels in its mask go to each of its sinks.
class Channel final : public IPmcLogChannel {
public:
    explicit Channel(const char* name) : name_(name) {}
    ~Channel() override {
        for (auto* s : sinks_) s->release();
    }
    long query_interface(const char* iid, void** out) override { return query(this, iid, PMC_IID_LOG_CHANNEL, out); }
    const char* get_name() const override { return name_.c_str(); }
    // Bits outside PMC_LOG_ALL are dropped, so enabled() never matches an unknown level bit.
    void set_mask(unsigned mask) override { mask_.store(mask & PMC_LOG_ALL); }
    unsigned get_mask() const override { return mask_.load(); }
    // Bit 1 prints the timestamp, bit 2 the process id and bit 4 the thread id; vlog reads them on
    // each line.
    void set_flags(unsigned flags) override { flags_ = flags; }
    unsigned get_flags() const override { return flags_; }
    long set_base(int base) override {
        // The base chooses how the ids are printed: 16 as eight hex digits, 10 as an eight-wide
        // decimal.
        if (base != 10 && base != 16) return PMC_E_INVALID;
        base_ = base;
        return 0;
    }
    int get_base() const override { return base_; }
    // A negative indent is held as 0; each step adds four spaces before the message.
    void set_indent(int indent) override { indent_ = indent < 0 ? 0 : indent; }
    int get_indent() const override { return indent_; }
    // The channel takes the sink over and releases it in its destructor. A null sink is refused,
    // which also covers a failed new (std::nothrow) passed straight in.
    long add_sink(IPmcLogSink* sink) override {
        if (!sink) return PMC_E_INVALID;
        std::lock_guard<std::mutex> lock(lock_);
        try {
            sinks_.push_back(sink);
        } catch (...) {
            return PMC_E_NOMEM;
        }
        return 0;
    }
    // A relaxed read, a cheap check before formatting; vlog checks the mask again under the lock.
    bool enabled(unsigned level) const override { return (mask_.load(std::memory_order_relaxed) & level) != 0; }
    long log(unsigned level, const char* format, ...) override {
        va_list ap;
        va_start(ap, format);
        long r = vlog(level, format, ap);
        va_end(ap);
        return r;
    }
    long vlog(unsigned level, const char* format, va_list args) override;

    // Copies the settings of the default channel (sinks are shared by reference name only:
    // the stdout sink is stateless, a file sink is recreated for the same path).
    void copy_settings(const Channel& from, IPmcLogRegistry* reg);
    // These record which sinks the channel has, so copy_settings can give a new channel sinks of
    // its own rather than share pointers, as each channel releases the sinks it holds.
    std::string file_path_;  // path of the attached file sink, if any
    bool has_stdout_ = false;

private:
    std::string name_;
    std::atomic<unsigned> mask_{0};
    // 7 turns on all three fields: timestamp, process id and thread id.
    unsigned flags_ = 7;
    int base_ = 10;
    int indent_ = 0;
    std::vector<IPmcLogSink*> sinks_;
    std::mutex lock_;
};

// The word that starts a line of the level.
const char* level_word(unsigned level) {
    // Only an exact single level matches; a mix of bits or an unknown value gets "All  , ". Each
    // word is seven characters, keeping the columns aligned.
    switch (level) {
    case PMC_LOG_ERROR: return "Error, ";
    case PMC_LOG_WARN: return "Warn , ";
    case PMC_LOG_INFO: return "Info , ";
    case PMC_LOG_DEBUG: return "Debug, ";
    case PMC_LOG_TRACE: return "Trace, ";
    default: return "All  , ";
    }
}

// Formats the line once and hands it to every sink, under the channel's lock.
long Channel::vlog(unsigned level, const char* format, va_list args) {
    // The lock covers formatting and writing, so lines from threads on one channel do not
    // interleave and add_sink cannot change sinks_ during the loop.
    std::lock_guard<std::mutex> lock(lock_);
    if ((mask_.load() & level) == 0) return 0;
    char line[1024];
    size_t n = 0;
    // snprintf answers the length it wanted, not what it wrote, so add clamps n to 1023. Example:
    // n 1000 and a 40-byte field leave n at 1023, after which room() is 1 and later fields write
    // only the terminator.
    auto room = [&]() { return n < sizeof line ? sizeof line - n : 0; };
    auto add = [&](int w) {
        if (w > 0) n += static_cast<size_t>(w);
        if (n >= sizeof line) n = sizeof line - 1;
    };
    if (flags_ & 1) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        struct tm tm;
        localtime_r(&tv.tv_sec, &tm);
        // The stamp is always 23 characters (YYYY/MM/DD hh:mm:ss:mmm); the branch below pads 23
        // spaces so columns line up when bit 1 is off.
        add(std::snprintf(line + n, room(), "%04d/%02d/%02d %02d:%02d:%02d:%03d", tm.tm_year + 1900,
                          tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                          static_cast<int>(tv.tv_usec / 1000)));
    } else {
        add(std::snprintf(line + n, room(), "%23s", ""));
    }
    // A field is eight characters whether printed or left blank, so lines stay aligned whatever
    // flags are set.
    auto id = [&](unsigned flag, unsigned long v) {
        if (flags_ & flag)
            add(std::snprintf(line + n, room(), base_ == 16 ? ", %08lX" : ", %8lu", v));
        else
            add(std::snprintf(line + n, room(), ", %8s", ""));
    };
    id(2, static_cast<unsigned long>(getpid()));
    // The kernel's thread id, read through syscall.
    id(4, static_cast<unsigned long>(syscall(SYS_gettid)));
    // The channel name is cut or padded to exactly 16 characters.
    add(std::snprintf(line + n, room(), ", %-16.16s, %s", name_.c_str(), level_word(level)));
    for (int i = 0; i < indent_; ++i) add(std::snprintf(line + n, room(), "    "));
    // A null format writes a fixed notice instead of calling vsnprintf.
    if (format)
        add(std::vsnprintf(line + n, room(), format, args));
    else
        add(std::snprintf(line + n, room(), "(client was about to output null message...)"));
    long result = 0;
    // Every sink gets the line; the answer is the last non-zero result, or 0 when all succeed.
    for (auto* s : sinks_) {
        long r = s->write(line);
        if (r != 0) result = r;
    }
    return result;
}

// The channels by name, made on first use.
class Registry final : public IPmcLogRegistry {
public:
    // The default channel is named "All" and gets its sink and mask from the environment when the
    // registry is made.
    Registry() : default_("All") { configure_from_environment(); }
    ~Registry() override {
        for (auto* c : channels_) delete c;
    }
    long query_interface(const char* iid, void** out) override { return query(this, iid, PMC_IID_LOG_REGISTRY, out); }
    IPmcLogChannel* get_channel(const char* name) override {
        if (!name) return nullptr;
        std::lock_guard<std::mutex> lock(lock_);
        // "All" is the default itself, which is never in channels_, so asking for it never makes a
        // copy.
        if (std::strcmp(name, "All") == 0) return &default_;
        for (auto* c : channels_)
            if (std::strcmp(c->get_name(), name) == 0) return c;
        // A new channel copies the default's settings once; later changes to the default do not
        // reach it.
        Channel* c = new (std::nothrow) Channel(name);
        if (!c) return nullptr;
        c->copy_settings(default_, this);
        try {
            channels_.push_back(c);
        } catch (...) {
            // Deleting the channel releases the sinks copy_settings gave it.
            delete c;
            return nullptr;
        }
        return c;
    }
    IPmcLogChannel* get_default_channel() override { return &default_; }
    IPmcLogSink* create_sink(const char* kind, const char* property, const char* value, long* result) override {
        IPmcLogSink* s = nullptr;
        if (kind && std::strcmp(kind, "stdout") == 0) {
            s = new (std::nothrow) StdoutSink("stdout");
        } else if (kind && std::strcmp(kind, "file") == 0) {
            // A file sink needs the property spelled "ExtentionName" as written here and the path
            // as its value.
            if (!property || std::strcmp(property, "ExtentionName") != 0 || !value) {
                set_result(result, PMC_E_INVALID);
                return nullptr;
            }
            s = new (std::nothrow) FileSink(value);
        } else {
            set_result(result, PMC_E_INVALID);
            return nullptr;
        }
        set_result(result, s ? PMC_OK : PMC_E_NOMEM);
        return s;
    }

private:
    void configure_from_environment() {
        // Only "stdout" or "file:" followed by a path is understood; any other setting leaves the
        // default with no sink and mask 0, so nothing is logged.
        const char* setting = std::getenv("LUMENO_DEVLINK_LOG");
        if (!setting || !*setting) return;
        if (std::strcmp(setting, "stdout") == 0) {
            default_.has_stdout_ = true;
            default_.add_sink(new (std::nothrow) StdoutSink("stdout"));
        } else if (std::strncmp(setting, "file:", 5) == 0 && setting[5]) {
            default_.file_path_ = setting + 5;
            default_.add_sink(new (std::nothrow) FileSink(setting + 5));
        } else {
            return;
        }
        unsigned mask = PMC_LOG_ALL;
        // Base 0 reads "0x1F" as hex and "017" as octal; text that parses to nothing gives 0,
        // which turns logging off.
        if (const char* lv = std::getenv("LUMENO_DEVLINK_LOG_LEVEL")) mask = static_cast<unsigned>(std::strtoul(lv, nullptr, 0));
        default_.set_mask(mask);
    }
    Channel default_;
    std::vector<Channel*> channels_;
    std::mutex lock_;
};

// Takes another channel's mask, flags and sinks (a channel made like an existing one).
void Channel::copy_settings(const Channel& from, IPmcLogRegistry*) {
    // A snapshot of the default's mask and format settings.
    mask_.store(from.get_mask());
    flags_ = from.get_flags();
    base_ = from.get_base();
    indent_ = from.get_indent();
    // Each new channel makes its own sink; two FileSinks on one path keep separate written_
    // counts.
    if (from.has_stdout_) {
        has_stdout_ = true;
        add_sink(new (std::nothrow) StdoutSink("stdout"));
    }
    if (!from.file_path_.empty()) {
        file_path_ = from.file_path_;
        add_sink(new (std::nothrow) FileSink(from.file_path_.c_str()));
    }
}

// The channel when no registry could be made: logs nothing.
class NullChannel final : public IPmcLogChannel {
public:
    // Stands in when the registry or a channel cannot be made: every setting is ignored and every
    // line dropped.
    long query_interface(const char* iid, void** out) override { return query(this, iid, PMC_IID_LOG_CHANNEL, out); }
    const char* get_name() const override { return "null_session"; }
    void set_mask(unsigned) override {}
    unsigned get_mask() const override { return 0; }
    void set_flags(unsigned) override {}
    unsigned get_flags() const override { return 7; }
    long set_base(int base) override { return base == 10 || base == 16 ? 0 : PMC_E_INVALID; }
    int get_base() const override { return 10; }
    void set_indent(int) override {}
    int get_indent() const override { return 0; }
    long add_sink(IPmcLogSink* sink) override {
        // The caller handed the sink over, and this channel keeps nothing, so it is released at
        // once.
        if (sink) sink->release();
        return 0;
    }
    long log(unsigned, const char*, ...) override { return 0; }
    long vlog(unsigned, const char*, va_list) override { return 0; }
    bool enabled(unsigned) const override { return false; }
};

std::mutex g_registry_lock;
Registry* g_registry = nullptr;
NullChannel g_null_channel;

// Frees the registry at unload.
struct RegistryKiller {
    // Runs at unload: the registry's destructor deletes each channel, and each channel releases
    // its sinks.
    ~RegistryKiller() {
        delete g_registry;
        g_registry = nullptr;
    }
} g_registry_killer;

// The channel of the name, looked up once and then read without the lock.
IPmcLogChannel* channel_handle(std::atomic<IPmcLogChannel*>& slot, std::mutex& lock, const char* name) {
    // The fast path is an acquire load. Under the lock, a relaxed re-read is enough, and the
    // release store publishes the channel to other threads' fast path.
    IPmcLogChannel* c = slot.load(std::memory_order_acquire);
    if (c) return c;
    std::lock_guard<std::mutex> guard(lock);
    c = slot.load(std::memory_order_relaxed);
    if (!c) {
        IPmcLogRegistry* reg = pmc_log_registry();
        c = reg ? reg->get_channel(name) : nullptr;
        // A failed lookup caches the null channel in the slot, so later calls never try the
        // registry again.
        if (!c) c = &g_null_channel;
        slot.store(c, std::memory_order_release);
    }
    return c;
}

// One slot and one lock per layer channel, each filled by channel_handle on first use.
std::atomic<IPmcLogChannel*> g_snmp{nullptr};
std::atomic<IPmcLogChannel*> g_socket{nullptr};
std::mutex g_snmp_lock;
std::mutex g_socket_lock;

}  // namespace

// The registry of the process, made on first use; null when memory runs out.
IPmcLogRegistry* pmc_log_registry() {
    // Creation under the global lock, so concurrent first calls make only one registry.
    std::lock_guard<std::mutex> lock(g_registry_lock);
    if (!g_registry) g_registry = new (std::nothrow) Registry();
    return g_registry;
}

// The channels of the SNMP and socket layers.
IPmcLogChannel* pmc_log_snmp() { return channel_handle(g_snmp, g_snmp_lock, "snmp"); }
IPmcLogChannel* pmc_log_socket() { return channel_handle(g_socket, g_socket_lock, "socket"); }

// Sets the size at which a file sink starts its file again; other sinks ignore it.
void pmc_log_file_sink_set_max(IPmcLogSink* sink, unsigned long max_bytes) {
    // dynamic_cast picks out a FileSink; a null or any other sink is left unchanged.
    if (auto* f = dynamic_cast<FileSink*>(sink)) f->max_ = max_bytes;
}

}  // namespace devlink
