/* One entry point per FFmpeg function the program calls. Each jumps through its slot of
   velmar_av_table; an empty slot first has velmar_av_resolve open the libraries and fill the
   table. The entry points are hidden: FFmpeg's own calls between its libraries never reach them. */
        .text

        .p2align 4
        .type velmar_av_call, @function
velmar_av_call:
        .cfi_startproc
        leaq velmar_av_table(%rip), %r10
        movq (%r10,%r11,8), %r10
        testq %r10, %r10
        jz 1f
        jmp *%r10
1:
        pushq %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %rbp, 0
        movq %rsp, %rbp
        .cfi_def_cfa_register %rbp
        subq $192, %rsp
        andq $-16, %rsp
        /* The caller's arguments, in registers and vector registers, and the slot number. */
        movq %rdi, 0(%rsp)
        movq %rsi, 8(%rsp)
        movq %rdx, 16(%rsp)
        movq %rcx, 24(%rsp)
        movq %r8, 32(%rsp)
        movq %r9, 40(%rsp)
        movq %rax, 48(%rsp)
        movq %r11, 56(%rsp)
        movdqa %xmm0, 64(%rsp)
        movdqa %xmm1, 80(%rsp)
        movdqa %xmm2, 96(%rsp)
        movdqa %xmm3, 112(%rsp)
        movdqa %xmm4, 128(%rsp)
        movdqa %xmm5, 144(%rsp)
        movdqa %xmm6, 160(%rsp)
        movdqa %xmm7, 176(%rsp)
        /* Throws when the libraries cannot be used; the frame above lets the exception through. */
        call velmar_av_resolve@PLT
        movq 0(%rsp), %rdi
        movq 8(%rsp), %rsi
        movq 16(%rsp), %rdx
        movq 24(%rsp), %rcx
        movq 32(%rsp), %r8
        movq 40(%rsp), %r9
        movq 48(%rsp), %rax
        movq 56(%rsp), %r11
        movdqa 64(%rsp), %xmm0
        movdqa 80(%rsp), %xmm1
        movdqa 96(%rsp), %xmm2
        movdqa 112(%rsp), %xmm3
        movdqa 128(%rsp), %xmm4
        movdqa 144(%rsp), %xmm5
        movdqa 160(%rsp), %xmm6
        movdqa 176(%rsp), %xmm7
        movq %rbp, %rsp
        popq %rbp
        .cfi_def_cfa %rsp, 8
        leaq velmar_av_table(%rip), %r10
        jmp *(%r10,%r11,8)
        .cfi_endproc
        .size velmar_av_call, .-velmar_av_call

        .set velmar_av_slot, 0
        .macro velmar_av_stub name
        .globl \name
        .hidden \name
        .type \name, @function
        .p2align 4
\name:
        movl $velmar_av_slot, %r11d
        jmp velmar_av_call
        .size \name, .-\name
        .set velmar_av_slot, velmar_av_slot + 1
        .endm

#define VELMAR_AV_FUNCTION(library, name) velmar_av_stub name
#include "platform/av/av_functions.def"

        .section .note.GNU-stack,"",@progbits
