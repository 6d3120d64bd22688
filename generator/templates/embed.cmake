# Turns the box's template files into one header of string constants for the core, so the program reads
# no template file at run time. Lines that hold only a comment are the developers' and are dropped, so
# visitors do not download them; a comment after code on the same line is for the site owner and stays.
#
# cmake -DOUTPUT=<header> -DTEMPLATES=<file;file;...> -P embed.cmake

set(header "// Generated from generator/templates by embed.cmake: edit the templates, not this file.\n")
string(APPEND header "#pragma once\n\n#include <string_view>\n\nnamespace tindlewick::templates {\n")

foreach(path IN LISTS TEMPLATES)
    get_filename_component(file "${path}" NAME)
    get_filename_component(extension "${path}" LAST_EXT)
    file(READ "${path}" text)
    if(text MATCHES "\r")
        message(FATAL_ERROR "${file}: lines must end with LF alone; the generator writes CR+LF itself")
    endif()

    # Whole-line comments, with their line ends: // in scripts, /* */ in scripts and style sheets,
    # <!-- --> in markup. Blank lines stay as they are.
    set(patterns)
    if(extension STREQUAL ".js")
        list(APPEND patterns "[ ]*//[^\n]*\n")
    endif()
    if(extension STREQUAL ".js" OR extension STREQUAL ".css")
        list(APPEND patterns "[ ]*/\\*([^*]|\\*+[^*/])*\\*+/[ ]*\n")
    endif()
    if(extension STREQUAL ".html")
        list(APPEND patterns "[ ]*<!--([^-]|-[^-]|--+[^->])*--+>[ ]*\n")
    endif()
    foreach(pattern IN LISTS patterns)
        set(before "")
        while(NOT before STREQUAL text) # consecutive comment lines share their line ends
            set(before "${text}")
            string(REGEX REPLACE "(^|\n)${pattern}" "\\1" text "${text}")
        endwhile()
    endforeach()

    if(text MATCHES "\\)tw\"")
        message(FATAL_ERROR "${file} holds )tw\", which would end the string constant")
    endif()

    # box-style.css -> kBoxStyleCss
    string(REGEX REPLACE "[-.]" ";" words "${file}")
    set(name "k")
    foreach(word IN LISTS words)
        string(SUBSTRING "${word}" 0 1 first)
        string(SUBSTRING "${word}" 1 -1 rest)
        string(TOUPPER "${first}" first)
        string(APPEND name "${first}${rest}")
    endforeach()
    string(APPEND header "\ninline constexpr std::string_view ${name} = R\"tw(${text})tw\";\n")
    string(APPEND all "    {\"${file}\", ${name}},\n")
endforeach()

# Every template by its file name, for the tests that fill and check them all.
string(APPEND header "\nstruct NamedTemplate {\n    std::string_view file;\n    std::string_view text;\n};\n")
string(APPEND header "inline constexpr NamedTemplate kAll[] = {\n${all}};\n")

string(APPEND header "\n} // namespace tindlewick::templates\n")
file(WRITE "${OUTPUT}.new" "${header}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
