#include "provider/html_document.h"

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace tindlewick::provider {
namespace {

// A sign-up form is a few kilobytes; a whole page that holds one rarely reaches a megabyte. Reading
// such a page takes a few milliseconds and a few tens of megabytes.
constexpr std::size_t kLargestText = 8 * 1024 * 1024;
constexpr std::size_t kMemoryBudget = 128 * 1024 * 1024; // headers counted in
constexpr std::clock_t kTimeBudget = 2 * CLOCKS_PER_SEC;
// Reading the clock costs a system call: it is read once every so many allocations. Gumbo allocates
// for every tag, so even its slowest paths come back here often.
constexpr unsigned kAllocationsBetweenClockReadings = 256;

// Every allocation carries this header, which links it into the arena's list.
struct alignas(std::max_align_t) Block {
    Block* previous;
    Block* next;
    std::size_t size;
};

} // namespace

// Where gumbo allocates: a ring of blocks that can all be freed at once.
struct GumboArena {
    Block blocks{&blocks, &blocks, 0}; // the list's head, in a ring with the allocations
    std::size_t live = 0;
    unsigned allocations = 0;
    std::clock_t deadline = std::clock() + kTimeBudget;
    std::jmp_buf overBudget;
};

namespace {

bool overBudget(GumboArena& arena, std::size_t size) {
    if (size > kMemoryBudget || sizeof(Block) + size > kMemoryBudget - arena.live)
        return true;
    return ++arena.allocations % kAllocationsBetweenClockReadings == 0 && std::clock() > arena.deadline;
}

void* allocate(void* userdata, std::size_t size) {
    auto& arena = *static_cast<GumboArena*>(userdata);
    if (overBudget(arena, size))
        std::longjmp(arena.overBudget, 1);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr)
        std::longjmp(arena.overBudget, 1);
    *block = {arena.blocks.previous, &arena.blocks, size};
    block->previous->next = block;
    arena.blocks.previous = block;
    arena.live += sizeof(Block) + size;
    return block + 1;
}

void deallocate(void* userdata, void* pointer) {
    if (pointer == nullptr)
        return;
    auto& arena = *static_cast<GumboArena*>(userdata);
    Block* block = static_cast<Block*>(pointer) - 1;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    arena.live -= sizeof(Block) + block->size;
    std::free(block);
}

// Nothing with a destructor may live in a frame that longjmp leaves, so the parse has a frame of its own
// holding only plain values; the frames it leaves are gumbo's C and the allocator's.
GumboOutput* parseWithin(std::jmp_buf& overBudget, const GumboOptions* options, std::string_view html) {
    if (setjmp(overBudget) != 0)
        return nullptr;
    return gumbo_parse_with_options(options, html.data(), html.size());
}

} // namespace

HtmlDocument::HtmlDocument(std::string_view html) : m_arena(std::make_unique<GumboArena>()) {
    if (html.size() > kLargestText)
        return;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = deallocate;
    options.userdata = m_arena.get();
    options.max_errors = 0; // each error would keep a copy of the open elements
    m_output = parseWithin(m_arena->overBudget, &options, html);
}

// gumbo_destroy_output would recurse once for every level of nesting; the arena frees it all.
HtmlDocument::~HtmlDocument() {
    Block* block = m_arena->blocks.next;
    while (block != &m_arena->blocks)
        std::free(std::exchange(block, block->next));
}

const GumboNode* HtmlDocument::document() const {
    return m_output == nullptr ? nullptr : m_output->document;
}

} // namespace tindlewick::provider
