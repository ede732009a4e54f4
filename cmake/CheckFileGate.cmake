# The file-gate check, run by ctest: cmake -DSOURCE_DIR=<top> -P CheckFileGate.cmake
#
# Every path a person names or the program stores passes one gate before anything opens it
# (MayUseChosenFile and ReadChosenFile, platform/ui/FileChooser.h), and every file of personal
# data the program writes for the user goes through one writer (WriteExportFile,
# reportengine/PrivateFile.h). A file is read through the gate too (ReadChosenFile, or
# OpenChosenFile for one read a part at a time): only a regular file of a stated size, opened
# without waiting, never a file of the open database. Qt's own file and print dialogs reach files the gate never sees:
# a file dialog learns types by opening the files it lists, the print dialog's check opens the
# file it is given, and a printer writes its PDF file wherever its output name points. So the
# program's sources (not its tests, fixtures or benchmarks) may make a file dialog, a print
# dialog, a printer's output file, a write-open or a read-open of a file only in the files
# below, the gate's own and those that read what is no file a person names; any other file
# that does fails the check, named with its line.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each kind of use looks like in a line of code (comments are not code).
set(kind_names file_dialog print_dialog print_output write_open read_open)
set(file_dialog_what "a file dialog")
set(file_dialog_regex "QFileDialog::get[A-Za-z]*[ \t]*\\(|new[ \t]+QFileDialog|QFileDialog[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*[({;]|QFileDialog[ \t]*\\(")
set(print_dialog_what "a print, preview or page setup dialog")
set(print_dialog_regex "QPrintDialog|QPrintPreviewDialog|QPrintPreviewWidget|QPageSetupDialog|QAbstractPrintDialog")
set(print_output_what "a printer's output file")
set(print_output_regex "[.>]setOutputFileName[ \t]*\\(|setOutputDevice|QPdfWriter")
set(write_open_what "a write-open of a file")
set(write_open_regex "QIODevice::(WriteOnly|ReadWrite|Append|NewOnly|Truncate)|O_WRONLY|O_RDWR|O_CREAT|fopen|ofstream|fstream|QSaveFile|QTemporaryFile|QFile::copy|QLockFile")
set(read_open_what "a read-open of a file")
set(read_open_regex "QIODevice(Base)?::ReadOnly|QFile::ReadOnly|O_RDONLY|ifstream|::open[ \t]*\\(|::openat[ \t]*\\(")

# The gate's own files, each with the kinds it may use and why.
set(gate_files
  "platform/ui/FileChooser.cpp=file_dialog,read_open" # the program's chooser: names only; the gate's readers
  "reportengine/PrintModule.cpp=print_dialog,print_output" # Qt's print dialogs, made for CPrintDlg and CQtPrintPreviewDlg
  "reportengine/PrintDialogs.cpp=print_output,write_open,read_open" # a print to a file drawn into a private temporary, read back by the writer
  "reportengine/PrivateFile.cpp=write_open,read_open" # the writer and the private directory's files and folders
  "pay/PayrollExportRun.cpp=write_open,read_open" # the export's file, written as the writer writes; its folder opened to make a rename last
  "pay/PayrollExportRun.h=write_open" # the lock that keeps a second export of the same file out
  "documents/ZipModule.cpp=write_open,read_open" # entries of a zip archive made and read in memory
  "employee/EmpItemStorage.cpp=read_open" # a stored document's file, read as the gate reads: a regular file of a stated size, without waiting, never a file of the database
)
foreach(entry IN LISTS gate_files)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 path)
  list(GET pair 1 kinds)
  string(REPLACE "," ";" kinds "${kinds}")
  string(MAKE_C_IDENTIFIER "${path}" id)
  set(allowed_${id} ${kinds})
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h.in"
  "${SOURCE_DIR}/*.cpp.in")
set(failures "")
foreach(source IN LISTS sources)
  # Build trees, tests, their fixtures and the benchmarks are not the program.
  if(source MATCHES "^(build[^/]*|\\.[^/]*|cmake|bench|testsupport)/" OR source MATCHES "/tests/")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${source}" id)
  foreach(kind IN LISTS kind_names)
    if(DEFINED allowed_${id} AND kind IN_LIST allowed_${id})
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "${${kind}_regex}")
    foreach(line IN LISTS lines)
      # A text in quotes is no code, and what follows // is a comment.
      string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${line}")
      string(REGEX REPLACE "//.*$" "" code "${code}")
      if(code MATCHES "${${kind}_regex}")
        string(REPLACE ";" "" code "${code}")
        string(STRIP "${code}" code)
        list(APPEND failures "${source}: ${${kind}_what} outside the file gate: ${code}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${count} use(s) of files bypass the gate (MayUseChosenFile, ReadChosenFile, WriteExportFile, "
                      "CFileChooserDlg, CPrintDlg; the gate's files are listed in cmake/CheckFileGate.cmake):\n  ${text}")
endif()
message(STATUS "Every file dialog, print output, write-open and read-open goes through the file gate.")
